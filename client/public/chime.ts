// The call chime, synthesised: three rising sine tones, no sound files.
export const CHIME_TONES = [
  { frequency: 523.25, start: 0, duration: 0.25 },
  { frequency: 659.25, start: 0.15, duration: 0.3 },
  { frequency: 783.99, start: 0.32, duration: 0.55 },
] as const;

export function playChime(audio: AudioContext): void {
  try {
    if (audio.state === "suspended") void audio.resume().catch(() => undefined);
    const t = audio.currentTime;
    for (const tone of CHIME_TONES) {
      const begin = t + tone.start;
      const end = begin + tone.duration;
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = "sine";
      oscillator.frequency.setValueAtTime(tone.frequency, begin);
      gain.gain.setValueAtTime(0.001, begin);
      gain.gain.exponentialRampToValueAtTime(0.25, begin + 0.02);
      gain.gain.exponentialRampToValueAtTime(0.001, end);
      oscillator.connect(gain);
      gain.connect(audio.destination);
      // A board chimes for days: every node lets go of the graph once it has sounded.
      oscillator.onended = () => {
        oscillator.disconnect();
        gain.disconnect();
      };
      oscillator.start(begin);
      oscillator.stop(end);
    }
  } catch (e) {
    console.error("[Queue Display] Audio chime exception:", e);
  }
}
