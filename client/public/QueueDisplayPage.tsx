import { useCallback, useEffect, useRef, useState } from "react";
import { APP_VERSION, HOSPITAL_METADATA } from "../core/hospital";
import { getLiveWaitingQueueAction } from "./api";
import { chimePreferred, createAudio, rememberChime, startAudio } from "./board-audio";
import { playChime } from "./chime";
import { CLOCK_BEFORE_FIRST_TICK, dhakaClockText } from "./clock";
import { FullscreenIcon } from "./DisplayIcons";
import { toggleFullscreen, useInterval, useWakeLock } from "./hooks";
import { announce, boardView, RELOAD_AFTER_SECONDS, secondsSince, STALE_AFTER_SECONDS, toBoardEntry, type BoardEntry } from "./queue-board";
import "./displays.css";

export const QUEUE_POLL_MS = 4_000;
const POLL_TIMEOUT_MS = 10_000;

const TEXT = {
  bn: {
    hospital: "ভেলমোরা হাসপাতাল ও ডায়াগনস্টিক",
    subtitle: "বহির্বিভাগ (OPD) ডিজিটাল লাইভ টোকেন ডিসপ্লে",
    blocked: "অডিও ঘোষণা বাজাতে স্ক্রিনের যেকোনো স্থানে স্পর্শ করুন (Click/Tap anywhere to unblock announcement sound)",
    stale: (s: number) => `সংযোগ বিঘ্নিত — সর্বশেষ আপডেট ${s} সেকেন্ড আগে`,
    reconnecting: "স্বয়ংক্রিয় পুনঃসংযোগ চলমান...",
    nowCalling: "বর্তমান কলিং টোকেন",
    tokenNumber: "টোকেন নম্বর",
    room: "কক্ষ নম্বর",
    doctor: "ডাক্তার ও বিভাগ",
    inConsultation: "পরামর্শ কক্ষে উপস্থিত",
    noneInConsultation: "বর্তমানে কোনো টোকেন সক্রিয় নেই",
    upcoming: "অপেক্ষমান টোকেন তালিকা",
    waitingCount: "জন অপেক্ষমান",
    waiting: "অপেক্ষায়",
    noneWaiting: "লাইনে আর কোনো রোগী অপেক্ষমান নেই",
    live: "লাইভ আপডেট সক্রিয়",
    notice: "আপনার টোকেন নম্বর ডাকলে নির্দিষ্ট কক্ষে প্রবেশ করুন। জরুরী সেবার জন্য হেল্পলাইনে যোগাযোগ করুন: ",
    switchTo: "EN",
  },
  en: {
    hospital: "VELMORA HOSPITAL & DIAGNOSTIC",
    subtitle: "Outpatient Department (OPD) Live Token Calling Board",
    blocked: "Audio announcement blocked by browser policy. Click or tap anywhere to unblock.",
    stale: (s: number) => `Connection disrupted — Last updated ${s}s ago`,
    reconnecting: "Watchdog Reconnecting...",
    nowCalling: "NOW CALLING",
    tokenNumber: "TOKEN NUMBER",
    room: "CONSULTATION ROOM",
    doctor: "DOCTOR & SPECIALTY",
    inConsultation: "IN CONSULTATION",
    noneInConsultation: "No tokens currently in consultation",
    upcoming: "UPCOMING WAITING TOKENS",
    waitingCount: "waiting",
    waiting: "Waiting",
    noneWaiting: "No more patients waiting in queue",
    live: "Live Synchronization Active",
    notice: "Please proceed to your assigned consultation room when your token is called. Emergency Hotline: ",
    switchTo: "বাংলা",
  },
} as const;

export default function QueueDisplayPage() {
  const [lang, setLang] = useState<"bn" | "en">("bn");
  const [entries, setEntries] = useState<BoardEntry[]>([]);
  const [clock, setClock] = useState<string>(CLOCK_BEFORE_FIRST_TICK);
  const [staleSeconds, setStaleSeconds] = useState(0);
  const [chimeOn, setChimeOn] = useState(false);
  const [blocked, setBlocked] = useState(false);
  const wakeHeld = useWakeLock(true);

  const lastSuccess = useRef(Date.now());
  const remembered = useRef<string | null>(null);
  const chimeRef = useRef(false);
  const audio = useRef<AudioContext | null>(null);
  const inFlight = useRef<AbortController | null>(null);
  const reloading = useRef(false);
  const starting = useRef(false);
  chimeRef.current = chimeOn;

  const poll = useCallback(async () => {
    if (inFlight.current) return;
    const controller = new AbortController();
    inFlight.current = controller;
    const timeout = window.setTimeout(() => controller.abort(), POLL_TIMEOUT_MS);
    controller.signal.addEventListener("abort", () => window.clearTimeout(timeout), { once: true });
    try {
      const r = await getLiveWaitingQueueAction(controller.signal);
      if (!r.success) return;
      lastSuccess.current = Date.now();
      setStaleSeconds(0);
      const mapped = r.queue.map(toBoardEntry);
      setEntries(mapped);
      const step = announce(remembered.current, boardView(mapped).nowCalling, chimeRef.current);
      remembered.current = step.remembered;
      if (step.play && audio.current) playChime(audio.current);
    } catch (e) {
      if (inFlight.current === controller) console.error("[Queue Display] fetch error:", e);
    } finally {
      window.clearTimeout(timeout);
      if (inFlight.current === controller) inFlight.current = null;
    }
  }, []);

  useInterval(QUEUE_POLL_MS, () => void poll(), true);

  useInterval(1_000, () => {
    const now = Date.now();
    setClock(dhakaClockText(new Date(now)));
    const seconds = secondsSince(lastSuccess.current, now);
    setStaleSeconds(seconds);
    if (seconds >= RELOAD_AFTER_SECONDS && !reloading.current) {
      reloading.current = true;
      console.warn("[Queue Watchdog] Stale duration > 180s. Triggering auto-recovery reload.");
      window.location.reload();
    }
  });

  // One start at a time: a tap on the blocked strip is both a pointer press and a click.
  const turnChimeOn = useCallback(async (): Promise<void> => {
    if (starting.current || chimeRef.current) return;
    starting.current = true;
    try {
      audio.current ??= createAudio();
      const ctx = audio.current;
      if (!ctx || !(await startAudio(ctx))) {
        setBlocked(true);
        return;
      }
      chimeRef.current = true;
      setBlocked(false);
      setChimeOn(true);
      rememberChime(true);
      playChime(ctx);
    } finally {
      starting.current = false;
    }
  }, []);

  const toggleChime = () => {
    if (chimeOn) {
      const ctx = audio.current;
      audio.current = null;
      void ctx?.close().catch(() => undefined);
      setChimeOn(false);
      setBlocked(false);
      rememberChime(false);
    } else {
      void turnChimeOn();
    }
  };

  // A board that was chiming before it reloaded asks for sound again; the browser may want a touch first.
  useEffect(() => {
    if (chimePreferred()) void turnChimeOn();
  }, [turnChimeOn]);

  useEffect(() => {
    if (!blocked) return;
    const unblock = () => void turnChimeOn();
    document.addEventListener("pointerdown", unblock);
    return () => document.removeEventListener("pointerdown", unblock);
  }, [blocked, turnChimeOn]);

  useEffect(() => {
    const root = document.documentElement;
    const previous = root.style.overflow;
    root.style.overflow = "hidden";
    return () => {
      root.style.overflow = previous;
      inFlight.current?.abort();
      inFlight.current = null;
      void audio.current?.close().catch(() => undefined);
      audio.current = null;
    };
  }, []);

  const t = TEXT[lang];
  const view = boardView(entries);
  const now = view.nowCalling;
  const stale = staleSeconds > STALE_AFTER_SECONDS;

  return (
    <div className="qd-page" lang={lang}>
      <header className="qd-header">
        <div className="qd-brand">
          <span className="qd-badge">{HOSPITAL_METADATA.code}</span>
          <div>
            <p className="qd-hospital">{t.hospital}</p>
            <p className="qd-subtitle">{t.subtitle}</p>
          </div>
        </div>
        <div className="qd-controls">
          <p className="qd-clock" aria-live="off">
            {clock} <small>BST</small>
          </p>
          <button type="button" className="qd-btn" onClick={() => setLang(lang === "bn" ? "en" : "bn")}>
            {t.switchTo}
          </button>
          <button
            type="button"
            className={chimeOn ? "qd-btn qd-btn-on" : "qd-btn"}
            title={chimeOn ? "Audio Chime Enabled" : "Click to Enable Audio Chime"}
            aria-pressed={chimeOn}
            onClick={toggleChime}
          >
            {chimeOn ? "Chime ON" : "Chime OFF"}
          </button>
          <button type="button" className="qd-btn qd-btn-icon" title="Toggle Fullscreen" aria-label="Toggle Fullscreen" onClick={toggleFullscreen}>
            <FullscreenIcon />
          </button>
        </div>
      </header>

      {blocked ? (
        <button type="button" className="qd-strip qd-strip-blocked" onClick={() => void turnChimeOn()}>
          {t.blocked}
        </button>
      ) : null}
      {stale ? (
        <div className="qd-strip qd-strip-stale" role="alert">
          <span>{t.stale(staleSeconds)}</span>
          <span>{t.reconnecting}</span>
        </div>
      ) : null}

      <main className="qd-main">
        <section className="qd-now" aria-label={t.nowCalling}>
          <div className="qd-now-head">
            <h1>{t.nowCalling}</h1>
            {wakeHeld ? <span className="qd-wake">• Display Active (WakeLock ON)</span> : null}
          </div>
          <p className="qd-label">{t.tokenNumber}</p>
          <p key={now?.id ?? "none"} className={now ? "qd-now-token qd-pulse" : "qd-now-token"} data-testid="now-calling-token">
            {now ? `#${now.token_number}` : "--"}
          </p>
          <div className="qd-now-facts">
            <div>
              <p className="qd-label">{t.room}</p>
              <p className="qd-now-room">{now?.room_number || "Room 101"}</p>
            </div>
            <div>
              <p className="qd-label">{t.doctor}</p>
              <p className="qd-now-doctor">{now?.doctor_name || "Specialist Doctor"}</p>
              <p className="qd-now-dept">{now?.department || "General Medicine"}</p>
            </div>
          </div>
        </section>

        <div className="qd-side">
          <section className="qd-panel" aria-label={t.inConsultation}>
            <h2>{t.inConsultation}</h2>
            {view.inConsultation.length === 0 ? (
              <p className="qd-empty">{t.noneInConsultation}</p>
            ) : (
              <ul className="qd-tiles qd-tiles-2">
                {view.inConsultation.map((e) => (
                  <li key={e.id} className="qd-tile qd-tile-room">
                    <p className="qd-tile-token">#{e.token_number}</p>
                    <p className="qd-tile-doctor">{e.doctor_name}</p>
                    <span className="qd-room-badge">{e.room_number || "RM 1"}</span>
                  </li>
                ))}
              </ul>
            )}
          </section>
          <section className="qd-panel" aria-label={t.upcoming}>
            <div className="qd-panel-head">
              <h2>{t.upcoming}</h2>
              <span className="qd-count">
                {view.waiting.length} {t.waitingCount}
              </span>
            </div>
            {view.waiting.length === 0 ? (
              <p className="qd-empty">{t.noneWaiting}</p>
            ) : (
              <ol className="qd-tiles qd-tiles-4">
                {view.waiting.map((e, i) => (
                  <li key={e.id} className="qd-tile">
                    <span className="qd-tile-position">#{i + 1}</span>
                    <p className="qd-tile-token">#{e.token_number}</p>
                    <p className="qd-tile-dept">{e.department}</p>
                    <p className="qd-tile-state">{t.waiting}</p>
                  </li>
                ))}
              </ol>
            )}
          </section>
        </div>
      </main>

      <footer className="qd-footer">
        <span className="qd-live">
          <span className="qd-live-dot" aria-hidden="true" /> {t.live}
        </span>
        <span className="qd-notice">
          {t.notice}
          <strong>{HOSPITAL_METADATA.emergencyHotline}</strong>
        </span>
        <span className="qd-version">VHMS {APP_VERSION}</span>
      </footer>
    </div>
  );
}
