// Starting sound on an unattended screen: browsers keep an audio context suspended until the
// page has been touched, and a refused resume may neither resolve nor reject, so the state is
// read after a short wait.
export async function startAudio(audio: AudioContext, waitMs = 500): Promise<boolean> {
  if (audio.state === "running") return true;
  let timer: number | undefined;
  try {
    await Promise.race([
      audio.resume(),
      new Promise<void>((resolve) => {
        timer = window.setTimeout(resolve, waitMs);
      }),
    ]);
  } catch {
    // refused: the state says so below
  } finally {
    if (timer !== undefined) window.clearTimeout(timer);
  }
  return (audio.state as AudioContextState) === "running";
}

export function createAudio(): AudioContext | null {
  const Ctor = window.AudioContext ?? (window as Window & { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
  if (!Ctor) return null;
  try {
    return new Ctor();
  } catch {
    return null;
  }
}

const CHIME_PREFERENCE = "vhms.queueDisplay.chime";

// The board reloads itself when stuck; the chime comes back on with it.
export function chimePreferred(): boolean {
  try {
    return window.localStorage.getItem(CHIME_PREFERENCE) === "on";
  } catch {
    return false;
  }
}

export function rememberChime(on: boolean): void {
  try {
    window.localStorage.setItem(CHIME_PREFERENCE, on ? "on" : "off");
  } catch {
    // private windows may refuse storage; the chime then starts off after a reload
  }
}
