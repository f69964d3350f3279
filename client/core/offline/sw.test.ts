// @vitest-environment node
import { readFileSync } from "node:fs";
import { runInNewContext } from "node:vm";
import { describe, expect, it, vi } from "vitest";
import { renderOfflineWorker } from "../../build-settings";

const SOURCE = readFileSync(new URL("../../static/sw.js", import.meta.url), "utf8");
const CACHE = "vhms-static-v5-1.1.89";

// An in-memory stand-in for the Cache Storage the worker uses.
function fakeCaches(initial: Record<string, Record<string, Response>> = {}) {
  const stores = new Map<string, Map<string, Response>>(Object.entries(initial).map(([n, e]) => [n, new Map(Object.entries(e))]));
  const keyOf = (k: Request | string) => (typeof k === "string" ? new URL(k, "http://127.0.0.1:18080").href : k.url);
  const open = async (name: string) => {
    if (!stores.has(name)) stores.set(name, new Map());
    const s = stores.get(name)!;
    return {
      match: async (k: Request | string) => s.get(keyOf(k))?.clone(),
      put: async (k: Request | string, r: Response) => void s.set(keyOf(k), r),
      addAll: async (keys: string[]) => keys.forEach((k) => s.set(keyOf(k), new Response(`precached ${k}`))),
    };
  };
  return {
    stores,
    api: { open, keys: async () => [...stores.keys()], delete: async (n: string) => stores.delete(n) },
  };
}

function loadWorker(options: { origin?: string; backendUrl?: string; network?: (url: string) => Promise<Response>; caches?: ReturnType<typeof fakeCaches> } = {}) {
  const handlers: Record<string, (event: unknown) => void> = {};
  const caches = options.caches ?? fakeCaches();
  const network = vi.fn(options.network ?? (async () => new Response("from network")));
  const self = {
    location: new URL("/sw.js", options.origin ?? "http://127.0.0.1:18080"),
    addEventListener: (type: string, fn: (event: unknown) => void) => void (handlers[type] = fn),
    skipWaiting: vi.fn(async () => {}),
    clients: { claim: vi.fn(async () => {}) },
  };
  const context: Record<string, unknown> = {
    self,
    caches: caches.api,
    fetch: (input: Request | string) => network(typeof input === "string" ? new URL(input, self.location).href : input.url),
    URL,
    Request,
    Response,
    Headers,
    console,
  };
  runInNewContext(renderOfflineWorker(SOURCE, { appVersion: "1.1.89", backendUrl: options.backendUrl ?? "" }), context);
  const isNeverCache = context.isNeverCache as (url: string, headers?: Headers) => boolean;

  async function request(path: string, init: RequestInit = {}) {
    const req = new Request(new URL(path, self.location), init);
    let answer: Promise<Response> | undefined;
    handlers.fetch!({ request: req, respondWith: (p: Promise<Response>) => void (answer = p) });
    return answer ? await answer : undefined;
  }
  return { handlers, caches, network, self, isNeverCache, request };
}

describe("offline worker never-cache rules", () => {
  const worker = loadWorker();
  it.each([
    ["a static file asked with credentials", "/assets/main.js", { authorization: "Bearer x" }],
    ["the sign-in page", "/login", {}],
    ["the sign-in page with a trailing slash", "/login/", {}],
    ["a sign-in payload file", "/login.txt", {}],
    ["the second-factor page file", "/mfa.html", {}],
    ["the password pages' data", "/forgot-password.json", {}],
    ["a reset payload", "/reset-password.rsc", {}],
    ["the recovery landing", "/auth/confirm", {}],
    ["a recovery address", "/recovery", {}],
    ["a public page with a token parameter", "/doctors?token=abc", {}],
    ["any case of a sensitive parameter", "/about?Access_Token=x", {}],
    ["a code parameter", "/?code=123", {}],
    ["a refresh token parameter", "/services?refresh_token=r", {}],
    ["a state parameter", "/?state=s", {}],
    ["a session parameter", "/?session=s", {}],
    ["an auth parameter", "/?auth=1", {}],
    ["an api key", "/?api_key=k", {}],
    ["a key", "/assets/x.js?KEY=k", {}],
    ["the staff area", "/app", {}],
    ["a staff page", "/app/billing", {}],
    ["a staff page payload", "/app/billing.txt", {}],
    ["the action interface", "/api/v1/actions/getThingsAction", {}],
    ["a lobby board", "/displays/queue", {}],
    ["a laboratory file", "/lab/report.css", {}],
    ["an audit file", "/audit/x.js", {}],
    ["the live token page", "/check-token", {}],
    ["booking", "/book-appointment", {}],
    ["a confirmation address", "/confirm", {}],
    ["a patient word in a static name", "/assets/patient-card.js", {}],
    ["an invoice word in any case", "/assets/Invoice-print.js", {}],
    ["prescription", "/assets/prescription.css", {}],
    ["diagnosis", "/x/diagnosis.png", {}],
    ["payment", "/payment.svg", {}],
    ["billing", "/billing.webp", {}],
    ["clinical", "/clinical.jpg", {}],
    ["pharmacy", "/pharmacy.ico", {}],
    ["payroll", "/payroll.woff2", {}],
    ["notification", "/notification.woff", {}],
  ])("%s (%s)", (_name, path, headers) => {
    expect(worker.isNeverCache(new URL(path, "http://127.0.0.1:18080").href, new Headers(headers))).toBe(true);
  });

  it("treats an address that cannot be parsed as never cacheable", () => {
    expect(worker.isNeverCache("http://[not-an-address")).toBe(true);
  });

  it.each([
    ["a bundle", "/assets/main-C59lhoML.js"],
    ["the booking page, which only starts like the staff area", "/appointment"],
    ["a file under a name that only starts like lab", "/laboratory.css"],
    ["the public home", "/"],
    ["the doctor directory", "/doctors"],
  ])("lets %s be cached (%s)", (_name, path) => {
    expect(worker.isNeverCache(new URL(path, "http://127.0.0.1:18080").href, new Headers())).toBe(false);
  });

  it("follows the configured backend host, but never this worker's own origin", () => {
    const elsewhere = loadWorker({ origin: "http://127.0.0.1:18080", backendUrl: "https://api.velmora.example" });
    expect(elsewhere.isNeverCache("https://api.velmora.example/assets/x.js")).toBe(true);
    expect(elsewhere.isNeverCache("http://127.0.0.1:18080/assets/x.js")).toBe(false);
    const defaulted = loadWorker({ origin: "http://127.0.0.1:18080" });
    expect(defaulted.isNeverCache("http://127.0.0.1:8080/assets/x.js")).toBe(true);
    const sameOrigin = loadWorker({ origin: "http://127.0.0.1:8080" });
    expect(sameOrigin.isNeverCache("http://127.0.0.1:8080/assets/x.js")).toBe(false);
  });
});

describe("offline worker requests", () => {
  it("leaves a never-cache request to the network and keeps no copy", async () => {
    const worker = loadWorker();
    expect(await worker.request("/app/billing.txt")).toBeUndefined();
    expect(worker.caches.stores.get(CACHE)?.size ?? 0).toBe(0);
  });

  it("answers a static file from the cache and stores what the network returns", async () => {
    const worker = loadWorker();
    expect(await (await worker.request("/assets/main.js"))!.text()).toBe("from network");
    expect(await (await worker.request("/assets/main.js"))!.text()).toBe("from network");
    expect(worker.network).toHaveBeenCalledTimes(1);
  });

  it("returns a static file marked no-store without keeping it", async () => {
    const worker = loadWorker({ network: async () => new Response("fresh", { headers: { "Cache-Control": "no-store" } }) });
    expect(await (await worker.request("/assets/main.js"))!.text()).toBe("fresh");
    expect(worker.caches.stores.get(CACHE)?.size ?? 0).toBe(0);
  });

  it.each([
    ["its own cached copy", { "http://127.0.0.1:18080/about": new Response("about page") }, "about page"],
    ["the home page when it was never cached", { "http://127.0.0.1:18080/": new Response("home page") }, "home page"],
  ])("answers a public page offline with %s", async (_name, entries, body) => {
    const caches = fakeCaches({ [CACHE]: entries });
    const worker = loadWorker({ caches, network: () => Promise.reject(new TypeError("offline")) });
    expect(await (await worker.request("/about"))!.text()).toBe(body);
  });

  it("keeps a copy of a public page fetched online", async () => {
    const worker = loadWorker();
    await worker.request("/doctors");
    expect(worker.caches.stores.get(CACHE)?.has("http://127.0.0.1:18080/doctors")).toBe(true);
  });

  it("never answers another page with the home page", async () => {
    const caches = fakeCaches({ [CACHE]: { "http://127.0.0.1:18080/": new Response("home") } });
    const worker = loadWorker({ caches, network: () => Promise.reject(new TypeError("offline")) });
    expect(await worker.request("/downloads")).toBeUndefined();
  });

  it("passes other methods untouched", async () => {
    const worker = loadWorker();
    expect(await worker.request("/assets/main.js", { method: "POST", body: "x" })).toBeUndefined();
  });
});

describe("offline worker life cycle", () => {
  const waitUntilOf = () => {
    const waits: Promise<unknown>[] = [];
    return { waits, event: { waitUntil: (p: Promise<unknown>) => waits.push(p) } };
  };

  it("pre-caches the start files into this version's cache and activates at once", async () => {
    const worker = loadWorker();
    const { waits, event } = waitUntilOf();
    worker.handlers.install!(event);
    await Promise.all(waits);
    expect([...worker.caches.stores.get(CACHE)!.keys()]).toEqual([
      "http://127.0.0.1:18080/",
      "http://127.0.0.1:18080/manifest.json",
      "http://127.0.0.1:18080/favicon.ico",
    ]);
    expect(worker.self.skipWaiting).toHaveBeenCalled();
  });

  it("deletes the previous version's cache on activation and takes control", async () => {
    const caches = fakeCaches({ "vhms-static-v5-1.1.88": {}, [CACHE]: {} });
    const worker = loadWorker({ caches });
    const { waits, event } = waitUntilOf();
    worker.handlers.activate!(event);
    await Promise.all(waits);
    expect([...caches.stores.keys()]).toEqual([CACHE]);
    expect(worker.self.clients.claim).toHaveBeenCalled();
  });

  it.each([["SKIP_WAITING"], [{ type: "SKIP_WAITING" }]])("activates a waiting worker on %j", (data) => {
    const worker = loadWorker();
    worker.handlers.message!({ data, waitUntil: () => {} });
    expect(worker.self.skipWaiting).toHaveBeenCalled();
  });
});
