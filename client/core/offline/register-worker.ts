import { CACHE_PREFIX, CURRENT_CACHE, APP_VERSION_NUMBER, SW_VERSION_KEY } from "./cache-names";
import { hasUnsavedInput, trackUnsavedInput } from "./unsaved-input";

async function dropOtherCaches(): Promise<void> {
  try {
    if (typeof caches === "undefined") return;
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CURRENT_CACHE) await caches.delete(name);
    }
  } catch {
    // cache housekeeping never blocks the page
  }
}

let registered = false;

// The desktop window's private scheme has no offline workers; the page works the same without one.
export function registerOfflineWorker(reload: () => void = () => window.location.reload()): void {
  if (registered) return;
  if (typeof navigator === "undefined" || !("serviceWorker" in navigator)) return;
  if (window.location.protocol !== "http:" && window.location.protocol !== "https:") return;
  registered = true;

  void dropOtherCaches();
  try {
    localStorage.setItem(SW_VERSION_KEY, APP_VERSION_NUMBER);
  } catch {
    // the version note is only a hint for the cache-sync button
  }

  trackUnsavedInput();
  const container = navigator.serviceWorker;
  // A first installation takes control without any change of files: nothing to reload for.
  const hadController = container.controller !== null;
  let reloading = false;
  container.addEventListener("controllerchange", () => {
    if (reloading || !hadController) return;
    // Typed input outlives nothing: the new files load with the next page instead.
    if (hasUnsavedInput()) return;
    reloading = true;
    reload();
  });

  container
    .register("/sw.js", { scope: "/" })
    .then((registration) => {
      const activateWhenInstalled = (worker: ServiceWorker | null) => {
        worker?.addEventListener("statechange", () => {
          if (worker.state === "installed" && container.controller) worker.postMessage("SKIP_WAITING");
        });
      };
      if (registration.waiting && container.controller) registration.waiting.postMessage("SKIP_WAITING");
      registration.addEventListener("updatefound", () => activateWhenInstalled(registration.installing));
      void registration.update().catch(() => {});
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "visible") void registration.update().catch(() => {});
      });
    })
    .catch((e: unknown) => console.error("[SW] Registration failed:", e));
}
