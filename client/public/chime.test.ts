// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { playChime } from "./chime";

// A recording stand-in for the browser's audio graph.
function fakeAudio(state: AudioContextState = "running") {
  const calls: string[] = [];
  const param = (name: string) => ({
    setValueAtTime: (v: number, t: number) => calls.push(`${name}=${v}@${t.toFixed(2)}`),
    exponentialRampToValueAtTime: (v: number, t: number) => calls.push(`${name}~${v}@${t.toFixed(2)}`),
  });
  const audio = {
    state,
    currentTime: 10,
    destination: {},
    resume: vi.fn(() => Promise.resolve()),
    createOscillator: () => ({
      type: "",
      frequency: param("freq"),
      connect: () => undefined,
      disconnect: () => undefined,
      start: (t: number) => calls.push(`start@${t.toFixed(2)}`),
      stop: (t: number) => calls.push(`stop@${t.toFixed(2)}`),
      onended: null,
    }),
    createGain: () => ({ gain: param("gain"), connect: () => undefined, disconnect: () => undefined }),
  };
  return { audio: audio as unknown as AudioContext, calls, resume: audio.resume };
}

describe("call chime", () => {
  it("schedules the three written tones from the audio clock with their own envelopes", () => {
    const { audio, calls } = fakeAudio();
    playChime(audio);
    expect(calls).toEqual([
      "freq=523.25@10.00", "gain=0.001@10.00", "gain~0.25@10.02", "gain~0.001@10.25", "start@10.00", "stop@10.25",
      "freq=659.25@10.15", "gain=0.001@10.15", "gain~0.25@10.17", "gain~0.001@10.45", "start@10.15", "stop@10.45",
      "freq=783.99@10.32", "gain=0.001@10.32", "gain~0.25@10.34", "gain~0.001@10.87", "start@10.32", "stop@10.87",
    ]);
  });

  it("resumes a suspended context first and swallows a failure", () => {
    const { audio, resume } = fakeAudio("suspended");
    playChime(audio);
    expect(resume).toHaveBeenCalledOnce();
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    playChime({ ...audio, createOscillator: () => { throw new Error("no audio"); } } as unknown as AudioContext);
    expect(error).toHaveBeenCalledWith("[Queue Display] Audio chime exception:", expect.any(Error));
  });
});
