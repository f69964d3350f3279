import { useEffect, useRef, useState } from "react";
import { getLiveWaitingQueueAction, type PublicQueueEntry } from "./api";

// One interval for one concern, cleared when the screen goes; the callback may change between
// renders without restarting the interval.
export function useInterval(periodMs: number, callback: () => void, runAtOnce = false): void {
  const latest = useRef(callback);
  latest.current = callback;
  useEffect(() => {
    if (runAtOnce) latest.current();
    const id = window.setInterval(() => latest.current(), periodMs);
    return () => window.clearInterval(id);
  }, [periodMs, runAtOnce]);
}

export interface LiveQueueState {
  queue: PublicQueueEntry[];
  loaded: boolean; // the first fetch has ended, well or not
  failed: boolean; // the latest fetch failed
}

export const LIVE_QUEUE_PERIOD_MS = 15_000;

// The public live queue, fetched at once and every 15 s: never while the page is hidden or while
// the previous fetch is still out, and at once when the page is shown again. A failure keeps the
// last queue.
export function useLiveQueue(): LiveQueueState {
  const [state, setState] = useState<LiveQueueState>({ queue: [], loaded: false, failed: false });
  const inFlight = useRef<AbortController | null>(null);

  const fetchNow = useRef(async () => {
    if (document.visibilityState === "hidden" || inFlight.current) return;
    const controller = new AbortController();
    inFlight.current = controller;
    try {
      const r = await getLiveWaitingQueueAction(controller.signal);
      if (controller.signal.aborted) return;
      setState((s) => (r.success ? { queue: r.queue, loaded: true, failed: false } : { ...s, loaded: true, failed: true }));
    } catch {
      if (!controller.signal.aborted) setState((s) => ({ ...s, loaded: true, failed: true }));
    } finally {
      if (inFlight.current === controller) inFlight.current = null;
    }
  });

  useInterval(LIVE_QUEUE_PERIOD_MS, () => void fetchNow.current(), true);

  useEffect(() => {
    const onVisibility = () => {
      if (document.visibilityState === "visible") void fetchNow.current();
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      document.removeEventListener("visibilitychange", onVisibility);
      inFlight.current?.abort();
      inFlight.current = null;
    };
  }, []);

  return state;
}

interface WakeLockSentinelLike extends EventTarget {
  released: boolean;
  release(): Promise<void>;
}

// Keeps a lobby screen from sleeping. Refusal is silent; `reacquireOnShow` asks again whenever
// the page becomes visible (the browser drops the lock while it is hidden).
export function useWakeLock(reacquireOnShow: boolean): boolean {
  const [held, setHeld] = useState(false);
  useEffect(() => {
    const api = (navigator as Navigator & { wakeLock?: { request(type: "screen"): Promise<WakeLockSentinelLike> } }).wakeLock;
    if (!api) return;
    let sentinel: WakeLockSentinelLike | null = null;
    let closed = false;
    const onRelease = () => setHeld(false);
    const acquire = async () => {
      if (closed || (sentinel && !sentinel.released)) return;
      try {
        const next = await api.request("screen");
        if (closed) {
          void next.release().catch(() => undefined);
          return;
        }
        sentinel?.removeEventListener("release", onRelease);
        sentinel = next;
        sentinel.addEventListener("release", onRelease);
        setHeld(true);
      } catch {
        setHeld(false);
      }
    };
    const onVisibility = () => {
      if (document.visibilityState === "visible") void acquire();
    };
    void acquire();
    if (reacquireOnShow) document.addEventListener("visibilitychange", onVisibility);
    return () => {
      closed = true;
      document.removeEventListener("visibilitychange", onVisibility);
      sentinel?.removeEventListener("release", onRelease);
      if (sentinel && !sentinel.released) void sentinel.release().catch(() => undefined);
      sentinel = null;
    };
  }, [reacquireOnShow]);
  return held;
}

export function toggleFullscreen(): void {
  if (document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
  else void document.documentElement.requestFullscreen?.().catch(() => undefined);
}
