// The one place that decides where the backend service is.
const DEFAULT_BACKEND_URL = "http://127.0.0.1:8080";

interface PageLocation {
  protocol: string;
}

interface DesktopSettings {
  backendUrl?: unknown;
}

// A page loaded over http(s) was served by the service itself, so its own origin is the backend
// (relative addresses). Elsewhere (the desktop window's private scheme) the workstation's
// configured address applies, else the build-time one.
export function backendUrl(location: PageLocation | undefined = globalThis.location): string {
  if (location && (location.protocol === "http:" || location.protocol === "https:")) return "";
  return configuredBackendUrl();
}

// The desktop host checks the workstation's address before it hands it to the page.
export function configuredBackendUrl(desktop: DesktopSettings | undefined = desktopSettings()): string {
  const fromDesktop = typeof desktop?.backendUrl === "string" ? desktop.backendUrl.trim() : "";
  const configured = (fromDesktop || __VHMS_BACKEND_URL__.trim()).replace(/\/+$/, "");
  return configured.length > 0 ? configured : DEFAULT_BACKEND_URL;
}

function desktopSettings(): DesktopSettings | undefined {
  return (globalThis as { vhmsDesktop?: DesktopSettings }).vhmsDesktop;
}
