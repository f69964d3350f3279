import { spawn, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdtempSync, openSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { DESKTOP_BINARY, RESULTS, SERVER_BINARY } from "./paths";
import { runInfo } from "./run-info";

// The real desktop window (vhms-desktop, WebKitGTK) under a virtual X server, driven through
// WebKitWebDriver with the plain W3C WebDriver protocol. Its pages call the service address
// compiled into its catalogue, so a second service is started there over the run's database.

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const port = (server.address() as { port: number }).port;
      server.close(() => resolve(port));
    });
  });
}

async function answers(url: string): Promise<boolean> {
  try {
    await fetch(url, { signal: AbortSignal.timeout(2000) });
    return true;
  } catch {
    return false;
  }
}

async function until<T>(what: string, probe: () => Promise<T | null | undefined | false>, timeoutMs = 30_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => null);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

function stop(child: ChildProcess | null): void {
  if (child && child.exitCode === null) {
    try {
      process.kill(-child.pid!, "SIGTERM");
    } catch {
      child.kill("SIGTERM");
    }
  }
}

// The address the window's pages call; null when nothing can be started there.
export async function desktopBackend(): Promise<{ url: string; busy: boolean }> {
  const url = (process.env.VHMS_BACKEND_URL || "http://127.0.0.1:8080").replace(/\/+$/, "");
  return { url, busy: await answers(`${url}/healthz`) };
}

export class DesktopWindow {
  private constructor(
    private readonly driver: string,
    private readonly session: string,
    private readonly children: ChildProcess[],
    private readonly home: string,
  ) {}

  static async open(backendUrl: string): Promise<DesktopWindow> {
    for (const program of [DESKTOP_BINARY, SERVER_BINARY])
      if (!existsSync(program)) throw new Error(`${program} is missing: build it with ./vhms test`);
    const info = runInfo();
    const log = openSync(join(RESULTS, "e2e-desktop.log"), "a");
    const children: ChildProcess[] = [];
    const home = mkdtempSync(join(tmpdir(), "vhms-desktop-"));
    try {
      const service = spawn(SERVER_BINARY, ["serve"], {
        env: {
          ...process.env,
          VHMS_DATABASE_URL: info.appDatabaseUrl,
          VHMS_DATABASE_OWNER_URL: info.ownerDatabaseUrl,
          VHMS_PORT: new URL(backendUrl).port || "80",
          VHMS_STATE_DIR: info.stateDir,
          VHMS_SECRET_KEY: randomBytes(32).toString("hex"),
          VHMS_WORKERS: "4",
        },
        stdio: ["ignore", log, log],
        detached: true,
      });
      children.push(service);
      await until("the window's service", async () => (await fetch(`${backendUrl}/healthz`)).ok);

      const port = await freePort();
      const driver = spawn("xvfb-run", ["-a", "-s", "-screen 0 1600x1000x24", "WebKitWebDriver", `--port=${port}`], {
        env: {
          ...process.env,
          VHMS_DESKTOP_AUTOMATION: "1",
          XDG_DATA_HOME: join(home, "data"),
          XDG_CACHE_HOME: join(home, "cache"),
          XDG_CONFIG_HOME: join(home, "config"),
          DBUS_SESSION_BUS_ADDRESS: "disabled:",
          NO_AT_BRIDGE: "1",
        },
        stdio: ["ignore", log, log],
        detached: true,
      });
      children.push(driver);
      const base = `http://127.0.0.1:${port}`;
      await until("WebKitWebDriver", async () => (await fetch(`${base}/status`)).ok);
      const created = await DesktopWindow.call(base, "POST", "/session", {
        capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: DESKTOP_BINARY, args: [] } } },
      });
      return new DesktopWindow(base, (created as { sessionId: string }).sessionId, children, home);
    } catch (e) {
      children.reverse().forEach(stop);
      rmSync(home, { recursive: true, force: true });
      throw e;
    }
  }

  private static async call(base: string, method: string, path: string, body?: object): Promise<unknown> {
    const res = await fetch(`${base}${path}`, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = (await res.json()) as { value: unknown };
    const value = answer.value as { error?: string; message?: string } | null;
    if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${value?.error ?? res.status} ${value?.message ?? ""}`);
    return answer.value;
  }

  private command(method: string, path: string, body?: object): Promise<unknown> {
    return DesktopWindow.call(this.driver, method, `/session/${this.session}${path}`, body);
  }

  // A page of the window's private origin, e.g. "/forgot-password".
  async goto(path: string): Promise<void> {
    await this.command("POST", "/url", { url: `vhms://app${path}` });
  }

  async url(): Promise<string> {
    return (await this.command("GET", "/url")) as string;
  }

  private async element(css: string): Promise<string> {
    const found = await until(`"${css}" in the window`, async () => (await this.command("POST", "/element", { using: "css selector", value: css })) as Record<string, string>);
    return Object.values(found)[0]!;
  }

  async fill(css: string, text: string): Promise<void> {
    const id = await this.element(css);
    await this.command("POST", `/element/${id}/clear`, {});
    await this.command("POST", `/element/${id}/value`, { text });
  }

  async click(css: string): Promise<void> {
    await this.command("POST", `/element/${await this.element(css)}/click`, {});
  }

  async waitForText(text: string, timeoutMs = 20_000): Promise<void> {
    const shown = async () => (await this.command("POST", "/execute/sync", { script: "return document.body.innerText;", args: [] })) as string;
    await until(`"${text}" in the window`, async () => (await shown()).includes(text), timeoutMs);
  }

  async waitForUrl(test: (url: URL) => boolean, timeoutMs = 20_000): Promise<void> {
    await until("the window's address", async () => test(new URL(await this.url())), timeoutMs);
  }

  async close(): Promise<void> {
    try {
      await this.command("DELETE", "");
    } catch {
      // the window may already be gone; the processes are stopped below
    }
    [...this.children].reverse().forEach(stop);
    rmSync(this.home, { recursive: true, force: true });
  }
}
