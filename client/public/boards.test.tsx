import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { EmergencyVisit, PublicQueueEntry } from "./api";

const api = vi.hoisted(() => ({
  getLiveWaitingQueueAction: vi.fn(),
  getEmergencyTriageBoardAction: vi.fn(),
}));
vi.mock("./api", () => api);

import { LiveQueueWidget } from "./LiveQueueWidget";
import QueueDisplayPage from "./QueueDisplayPage";
import TriageDisplayPage from "./TriageDisplayPage";

// Counts the oscillators a chime starts: three per chime.
class FakeAudioContext {
  static oscillators = 0;
  state: AudioContextState = "running";
  currentTime = 0;
  destination = {};
  resume = vi.fn(() => Promise.resolve());
  close = vi.fn(() => Promise.resolve());
  createOscillator() {
    FakeAudioContext.oscillators += 1;
    const param = { setValueAtTime: () => undefined, exponentialRampToValueAtTime: () => undefined };
    return { type: "", frequency: param, connect: () => undefined, disconnect: () => undefined, start: () => undefined, stop: () => undefined, onended: null };
  }
  createGain() {
    const param = { setValueAtTime: () => undefined, exponentialRampToValueAtTime: () => undefined };
    return { gain: param, connect: () => undefined, disconnect: () => undefined };
  }
}

const queueEntry = (id: string, token: number, status: string): PublicQueueEntry => ({
  id,
  doctor_name: "Dr. Farhana Rahman",
  room_number: "101",
  token_number: token,
  status,
  called_at: null,
});
const answer = (queue: PublicQueueEntry[]) => Promise.resolve({ success: true, queue });
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const chimes = () => FakeAudioContext.oscillators / 3;

let reload: ReturnType<typeof vi.fn>;

beforeEach(() => {
  vi.useFakeTimers();
  FakeAudioContext.oscillators = 0;
  vi.stubGlobal("AudioContext", FakeAudioContext);
  window.localStorage.clear();
  reload = vi.fn();
  vi.spyOn(window, "location", "get").mockReturnValue({ ...window.location, reload } as Location);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  api.getLiveWaitingQueueAction.mockReset();
  api.getEmergencyTriageBoardAction.mockReset();
});

describe("queue board", () => {
  it("polls every 4 s, shows the call and leaves no timer or request behind when closed", async () => {
    api.getLiveWaitingQueueAction
      .mockImplementationOnce(() => answer([queueEntry("a", 7, "calling"), queueEntry("b", 8, "waiting")]))
      .mockImplementation(() => new Promise(() => undefined)); // the next answer never comes
    const { unmount } = render(<QueueDisplayPage />);
    await advance(0);
    expect(api.getLiveWaitingQueueAction).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId("now-calling-token").textContent).toBe("#7");
    await advance(4_000);
    expect(api.getLiveWaitingQueueAction).toHaveBeenCalledTimes(2);
    await advance(4_000); // still waiting: no second request on top
    expect(api.getLiveWaitingQueueAction).toHaveBeenCalledTimes(2);
    const signal = api.getLiveWaitingQueueAction.mock.calls[1]?.[0] as AbortSignal;
    unmount();
    expect(vi.getTimerCount()).toBe(0);
    expect(signal.aborted).toBe(true);
  });

  it("chimes once when switched on, not again for the same call, and again for the next", async () => {
    let queue = [queueEntry("a", 7, "calling")];
    api.getLiveWaitingQueueAction.mockImplementation(() => answer(queue));
    render(<QueueDisplayPage />);
    await advance(0);
    expect(chimes()).toBe(0);

    fireEvent.click(screen.getByRole("button", { name: "Chime OFF" }));
    await advance(0);
    expect(screen.getByRole("button", { name: "Chime ON" })).toBeTruthy();
    expect(chimes()).toBe(1);

    await advance(4_000);
    expect(chimes()).toBe(1);

    queue = [queueEntry("b", 9, "calling"), queueEntry("a", 7, "serving")];
    await advance(4_000);
    expect(screen.getByTestId("now-calling-token").textContent).toBe("#9");
    expect(chimes()).toBe(2);
  });

  it("shows the stale strip after 30 s without an answer and reloads at 180 s", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    api.getLiveWaitingQueueAction.mockImplementation(() => Promise.reject(new Error("offline")));
    render(<QueueDisplayPage />);
    await advance(30_000);
    expect(screen.queryByRole("alert")).toBeNull();
    await advance(1_000);
    expect(screen.getByRole("alert").textContent).toContain("সংযোগ বিঘ্নিত — সর্বশেষ আপডেট 31 সেকেন্ড আগে");
    fireEvent.click(screen.getByRole("button", { name: "EN" }));
    expect(screen.getByRole("alert").textContent).toContain("Connection disrupted — Last updated 31s ago");
    await advance(148_000);
    expect(reload).not.toHaveBeenCalled();
    await advance(1_000);
    expect(reload).toHaveBeenCalledTimes(1);
    await advance(5_000);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("shows 8 of 12 waiting tokens with the badge reading 8", async () => {
    api.getLiveWaitingQueueAction.mockImplementation(() =>
      answer(Array.from({ length: 12 }, (_, i) => queueEntry(`w${i}`, i + 1, "waiting"))),
    );
    render(<QueueDisplayPage />);
    await advance(0);
    fireEvent.click(screen.getByRole("button", { name: "EN" }));
    expect(screen.getByText("8 waiting")).toBeTruthy();
    expect(screen.getAllByText("Waiting")).toHaveLength(8);
    expect(screen.getByTestId("now-calling-token").textContent).toBe("--");
  });
});

describe("triage board", () => {
  const visit = (id: string, priority: string | null): EmergencyVisit => ({
    id,
    visit_number: `ER-260301-000${id}`,
    triage_priority: priority,
    chief_complaint: "Road traffic injury",
    admitted_at: new Date(Date.now() - 91_000).toISOString(),
    status: "ACTIVE",
  });

  it("puts a lower-case red in the RED lane, polls every 5 s and stops when closed", async () => {
    api.getEmergencyTriageBoardAction.mockImplementation(() =>
      Promise.resolve({ success: true, visits: [visit("1", "red"), visit("2", null), visit("3", "Green")] }),
    );
    const { unmount } = render(<TriageDisplayPage />);
    await advance(0);
    expect(screen.getByTestId("lane-count-RED").textContent).toBe("1");
    expect(screen.getByTestId("lane-count-YELLOW").textContent).toBe("1");
    expect(screen.getByTestId("lane-count-GREEN").textContent).toBe("1");
    expect(screen.getAllByText("2m ago")).toHaveLength(3);
    await advance(5_000);
    expect(api.getEmergencyTriageBoardAction).toHaveBeenCalledTimes(2);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("keeps the cards when a read fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    api.getEmergencyTriageBoardAction
      .mockImplementationOnce(() => Promise.resolve({ success: true, visits: [visit("1", "RED")] }))
      .mockImplementation(() => Promise.reject(new Error("offline")));
    render(<TriageDisplayPage />);
    await advance(5_000);
    expect(screen.getByTestId("lane-count-RED").textContent).toBe("1");
    expect(console.error).toHaveBeenCalledWith("[Emergency Triage Display] fetch error:", expect.any(Error));
  });
});

describe("home page live queue", () => {
  const setVisibility = (state: DocumentVisibilityState) => {
    vi.spyOn(document, "visibilityState", "get").mockReturnValue(state);
    document.dispatchEvent(new Event("visibilitychange"));
  };

  it("skips its 15 s fetch while the page is hidden and fetches at once when shown again", async () => {
    api.getLiveWaitingQueueAction.mockImplementation(() => answer([queueEntry("a", 3, "serving")]));
    render(<LiveQueueWidget />);
    await advance(0);
    expect(screen.getByText("Token: 3")).toBeTruthy();
    expect(screen.getByText("Serving")).toBeTruthy();
    setVisibility("hidden");
    await advance(45_000);
    expect(api.getLiveWaitingQueueAction).toHaveBeenCalledTimes(1);
    setVisibility("visible");
    await advance(0);
    expect(api.getLiveWaitingQueueAction).toHaveBeenCalledTimes(2);
  });

  it("shows its error state and keeps trying", async () => {
    api.getLiveWaitingQueueAction.mockImplementationOnce(() => Promise.resolve({ success: false, error: "x", queue: [] }));
    api.getLiveWaitingQueueAction.mockImplementation(() => answer([]));
    render(<LiveQueueWidget />);
    await advance(0);
    expect(screen.getByText("Unable to load queue right now. Refreshing...")).toBeTruthy();
    await advance(15_000);
    expect(screen.getByText("No patients currently in consultation queue. Online appointments are open.")).toBeTruthy();
  });
});
