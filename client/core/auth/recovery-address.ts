// The mailed link must open in whatever browser reads the mail. A page the service served names
// its own address; the desktop window's private address opens nowhere else, so the window names
// none and the service puts its own public address in the link (null here).
export function recoveryReturnAddress(location: Pick<Location, "protocol" | "host"> = window.location): string | null {
  if (location.protocol !== "http:" && location.protocol !== "https:") return null;
  return `${location.protocol}//${location.host}/auth/confirm`;
}
