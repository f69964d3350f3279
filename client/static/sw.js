/* VHMS offline worker. Static files and a few public pages stay available without a network;
   staff pages, sign-in pages and anything carrying credentials always go to the network. The two
   placeholders below are filled in by the build. */
"use strict";

const APP_VERSION = "%VHMS_APP_VERSION%";
const CONFIGURED_BACKEND_URL = "%VHMS_BACKEND_URL%";
const DEFAULT_BACKEND_URL = "http://127.0.0.1:8080";
const CACHE_NAME = "vhms-static-v5-" + APP_VERSION;
const PRECACHE = ["/", "/manifest.json", "/favicon.ico"];

const AUTH_PATHS = ["/login", "/mfa", "/forgot-password", "/reset-password", "/auth", "/recovery"];
const SENSITIVE_PARAMS = ["token", "access_token", "refresh_token", "code", "state", "session", "auth", "api_key", "key"];
const PRIVATE_SEGMENTS = ["app", "displays", "auth", "recovery", "lab", "audit", "check-token", "book-appointment", "confirm"];
const PRIVATE_WORDS = ["patient", "prescription", "diagnosis", "invoice", "payment", "billing", "clinical", "pharmacy", "payroll", "notification"];
const STATIC_EXTENSIONS = [".css", ".js", ".woff2", ".woff", ".png", ".ico", ".svg", ".jpg", ".jpeg", ".webp"];
const STATIC_DIRECTORY = "/assets/";
const OFFLINE_PAGES = ["/", "/about", "/appointment", "/contact", "/consent", "/doctors", "/privacy", "/services", "/terms", "/downloads/desktop"];

// The backend only counts as a separate host when it is not this worker's own origin; otherwise
// nothing of the client itself could ever be cached.
function backendHost() {
  try {
    const host = new URL(CONFIGURED_BACKEND_URL || DEFAULT_BACKEND_URL).host.toLowerCase();
    return host === self.location.host.toLowerCase() ? "" : host;
  } catch (e) {
    return "";
  }
}

function withoutTrailingSlash(path) {
  return path.length > 1 && path.endsWith("/") ? path.slice(0, -1) : path;
}

function withoutPayloadSuffix(path) {
  return path.replace(/\.(txt|json|html|rsc)$/i, "");
}

function hasPrivateSegment(path) {
  const lower = path.toLowerCase();
  return PRIVATE_SEGMENTS.some((segment) => {
    const marker = "/" + segment;
    let at = lower.indexOf(marker);
    while (at !== -1) {
      const next = lower.charAt(at + marker.length);
      if (next === "" || next === "/") return true;
      at = lower.indexOf(marker, at + 1);
    }
    return false;
  });
}

function isNeverCache(url, headers) {
  if (headers && typeof headers.has === "function" && headers.has("authorization")) return true;
  let parsed;
  try {
    parsed = new URL(url);
  } catch (e) {
    return true;
  }
  const path = withoutTrailingSlash(parsed.pathname);
  if (AUTH_PATHS.includes(path) || AUTH_PATHS.includes(withoutPayloadSuffix(path))) return true;
  for (const name of parsed.searchParams.keys()) {
    if (SENSITIVE_PARAMS.includes(name.toLowerCase())) return true;
  }
  const address = parsed.href.toLowerCase();
  if (hasPrivateSegment(path) || hasPrivateSegment(withoutPayloadSuffix(path))) return true;
  if (address.includes("/api/")) return true;
  if (PRIVATE_WORDS.some((word) => address.includes(word))) return true;
  const backend = backendHost();
  if (backend && parsed.host.toLowerCase() === backend) return true;
  return false;
}

function isStaticFile(url) {
  const path = new URL(url).pathname.toLowerCase();
  return path.startsWith(STATIC_DIRECTORY) || STATIC_EXTENSIONS.some((ext) => path.endsWith(ext));
}

function isOfflinePage(url) {
  const parsed = new URL(url);
  if (parsed.origin !== self.location.origin) return false;
  let path = withoutTrailingSlash(parsed.pathname).replace(/\.html$/i, "");
  if (path === "/index") path = "/";
  return OFFLINE_PAGES.includes(path);
}

function isCacheable(response) {
  if (!response || response.status < 200 || response.status > 299) return false;
  const control = (response.headers.get("cache-control") || "").toLowerCase();
  return !["no-store", "private", "no-cache"].some((word) => control.includes(word));
}

async function store(key, response) {
  try {
    const cache = await caches.open(CACHE_NAME);
    await cache.put(key, response);
  } catch (e) {
    // a full or refused cache only means this copy is not kept
  }
}

async function cached(key) {
  try {
    const cache = await caches.open(CACHE_NAME);
    return (await cache.match(key)) || null;
  } catch (e) {
    return null;
  }
}

async function staticFirst(request) {
  const hit = await cached(request);
  if (hit) return hit;
  const response = await fetch(request);
  if (isCacheable(response)) await store(request, response.clone());
  return response;
}

async function pageWithFallback(request) {
  try {
    const response = await fetch(request.url, { cache: "no-store", credentials: "same-origin" });
    if (isCacheable(response)) await store(request.url, response.clone());
    return response;
  } catch (e) {
    return (await cached(request.url)) || (await cached("/")) || Response.error();
  }
}

async function dropOtherCaches() {
  try {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name !== CACHE_NAME).map((name) => caches.delete(name)));
  } catch (e) {
    // old caches stay until the next chance
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE_NAME)
      .then((cache) => cache.addAll(PRECACHE))
      .catch(() => undefined)
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(dropOtherCaches().then(() => self.clients.claim()));
});

self.addEventListener("message", (event) => {
  const data = event.data;
  const type = typeof data === "string" ? data : data && data.type;
  if (type === "SKIP_WAITING") self.skipWaiting();
  else if (type === "PURGE_OLD_CACHES") event.waitUntil(dropOtherCaches());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  // Returning without an answer leaves the request to the network, untouched and uncached.
  if (isNeverCache(request.url, request.headers)) return;
  if (isStaticFile(request.url)) {
    event.respondWith(staticFirst(request));
    return;
  }
  if (isOfflinePage(request.url)) event.respondWith(pageWithFallback(request));
});
