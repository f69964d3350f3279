// The one place that decides where the backend service is.
const DEFAULT_BACKEND_URL = "http://127.0.0.1:8080";

interface PageLocation {
  protocol: string;
}

// A page loaded over http(s) was served by the service itself, so its own origin is the backend
// (relative addresses). Elsewhere (the desktop window's private scheme) the build-time address applies.
export function backendUrl(location: PageLocation | undefined = globalThis.location): string {
  if (location && (location.protocol === "http:" || location.protocol === "https:")) return "";
  return configuredBackendUrl();
}

export function configuredBackendUrl(): string {
  const configured = __VHMS_BACKEND_URL__.trim().replace(/\/+$/, "");
  return configured.length > 0 ? configured : DEFAULT_BACKEND_URL;
}
