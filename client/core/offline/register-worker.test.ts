import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

class FakeContainer extends EventTarget {
  controller: object | null;
  register = vi.fn(async () => {
    const registration = Object.assign(new EventTarget(), { waiting: null, installing: null, update: vi.fn(async () => {}) });
    return registration;
  });
  constructor(controlled: boolean) {
    super();
    this.controller = controlled ? {} : null;
  }
}

function install(controlled = true, cacheNames = ["vhms-static-v5-1.1.88", "vhms-static-v5-1.1.89", "other-app"]) {
  const names = new Set(cacheNames);
  const container = new FakeContainer(controlled);
  vi.stubGlobal("caches", { keys: async () => [...names], delete: async (n: string) => names.delete(n) });
  Object.defineProperty(navigator, "serviceWorker", { value: container, configurable: true });
  return { container, names };
}

async function freshModule() {
  vi.resetModules();
  return import("./register-worker");
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe("registerOfflineWorker", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => {
    vi.unstubAllGlobals();
    Reflect.deleteProperty(navigator, "serviceWorker");
    document.body.innerHTML = "";
  });

  it("keeps only this version's cache, notes the version and registers /sw.js for the whole origin", async () => {
    const { container, names } = install();
    (await freshModule()).registerOfflineWorker(() => {});
    await settle();
    expect([...names]).toEqual(["vhms-static-v5-1.1.89", "other-app"]);
    expect(localStorage.getItem("vhms_sw_version")).toBe("1.1.89");
    expect(container.register).toHaveBeenCalledWith("/sw.js", { scope: "/" });
  });

  it("reloads once when a new worker takes over", async () => {
    const { container } = install();
    const reload = vi.fn();
    (await freshModule()).registerOfflineWorker(reload);
    container.dispatchEvent(new Event("controllerchange"));
    container.dispatchEvent(new Event("controllerchange"));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("does not reload for the very first installation", async () => {
    const { container } = install(false);
    const reload = vi.fn();
    (await freshModule()).registerOfflineWorker(reload);
    container.dispatchEvent(new Event("controllerchange"));
    expect(reload).not.toHaveBeenCalled();
  });

  it("leaves a form with unsaved input alone, and reloads again once it was submitted", async () => {
    const { container } = install();
    const reload = vi.fn();
    (await freshModule()).registerOfflineWorker(reload);
    document.body.innerHTML = `<form><input name="patient" /></form>`;
    const input = document.querySelector("input")!;
    input.value = "Rahima";
    input.dispatchEvent(new Event("input", { bubbles: true }));
    container.dispatchEvent(new Event("controllerchange"));
    expect(reload).not.toHaveBeenCalled();

    document.querySelector("form")!.dispatchEvent(new Event("submit", { bubbles: true, cancelable: true }));
    container.dispatchEvent(new Event("controllerchange"));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("forgets input of a form that has left the page", async () => {
    const { container } = install();
    const reload = vi.fn();
    (await freshModule()).registerOfflineWorker(reload);
    document.body.innerHTML = `<form><input /></form>`;
    document.querySelector("input")!.dispatchEvent(new Event("input", { bubbles: true }));
    document.body.innerHTML = "";
    container.dispatchEvent(new Event("controllerchange"));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("does nothing where offline workers are unavailable", async () => {
    const { registerOfflineWorker } = await freshModule();
    expect(() => registerOfflineWorker(() => {})).not.toThrow();
    expect(localStorage.getItem("vhms_sw_version")).toBeNull();
  });

  it("logs a refused registration under its tag", async () => {
    const { container } = install();
    container.register.mockRejectedValueOnce(new Error("scheme not supported"));
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    (await freshModule()).registerOfflineWorker(() => {});
    await settle();
    expect(log).toHaveBeenCalledWith("[SW] Registration failed:", expect.any(Error));
  });
});
