import { CACHE_PREFIX, SW_VERSION_KEY } from "./cache-names";

// Undoes the offline worker on demand, for a workstation stuck on stale files.
export async function clearOfflineCacheAndReload(): Promise<void> {
  try {
    const registrations = (await navigator.serviceWorker?.getRegistrations?.()) ?? [];
    for (const registration of registrations) {
      const worker = registration.active ?? registration.waiting ?? registration.installing;
      if (worker?.scriptURL.includes("/sw.js")) await registration.unregister();
    }
    if (typeof caches !== "undefined") {
      for (const name of await caches.keys()) if (name.startsWith(CACHE_PREFIX)) await caches.delete(name);
    }
    localStorage.removeItem(SW_VERSION_KEY);
  } catch {
    // whatever could not be cleared, the reload still fetches what it can
  }
  window.location.reload();
}
