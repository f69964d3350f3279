import { spawn, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdirSync, openSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { withConninfo } from "./support/conninfo";
import { CLIENT_DIST, E2E_STATE, RESULTS, SERVER_BINARY } from "./support/paths";
import { psql } from "./support/psql";
import { publishRunInfo } from "./support/run-info";

async function answers(url: string): Promise<boolean> {
  try {
    await fetch(`${url}/healthz`, { signal: AbortSignal.timeout(2000) });
    return true;
  } catch {
    return false;
  }
}

async function waitForHealth(url: string, server: ChildProcess): Promise<void> {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    if (server.exitCode !== null) throw new Error(`vhms-server exited with status ${server.exitCode}; see ${RESULTS}/e2e-server.log`);
    try {
      if ((await fetch(`${url}/healthz`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("vhms-server did not answer /healthz within 30 s");
}

// The service carries the client compiled in; it only counts when it is this very build of it.
async function servesThisClient(url: string): Promise<boolean> {
  try {
    const res = await fetch(`${url}/login`);
    return res.ok && (await res.text()) === readFileSync(join(CLIENT_DIST, "login.html"), "utf8");
  } catch {
    return false;
  }
}

async function stop(server: ChildProcess): Promise<void> {
  if (server.exitCode !== null) return;
  const exited = new Promise((r) => server.once("exit", r));
  server.kill("SIGTERM");
  const timer = setTimeout(() => server.kill("SIGKILL"), 10_000);
  await exited;
  clearTimeout(timer);
}

export default async function globalSetup(): Promise<() => Promise<void>> {
  const admin = process.env.VHMS_TEST_ADMIN_URL;
  if (!admin) throw new Error("VHMS_TEST_ADMIN_URL is not set: run these tests through ./vhms test, or point it at the test PostgreSQL (role vhms_owner, database postgres)");
  if (!existsSync(SERVER_BINARY)) throw new Error(`${SERVER_BINARY} is missing: build the service first`);
  if (!existsSync(join(CLIENT_DIST, "login.html"))) throw new Error("client/dist is missing: build the client first (cd client && npx vite build)");

  const port = Number(process.env.VHMS_TEST_PORT || 18080);
  const serviceURL = `http://127.0.0.1:${port}`;
  // Another service on the port would answer our health check and take our requests.
  if (await answers(serviceURL)) throw new Error(`port ${port} is already in use; set VHMS_TEST_PORT to a free port`);

  const template = process.env.VHMS_TEST_TEMPLATE || "vhms_template";
  const run = `${Date.now().toString(36)}_${process.pid}`;
  const database = `vhms_e2e_${run}`;
  psql(admin, `CREATE DATABASE ${database} TEMPLATE ${template} OWNER vhms_owner`);

  const stateDir = join(E2E_STATE, run);
  mkdirSync(stateDir, { recursive: true });
  mkdirSync(RESULTS, { recursive: true });
  const appDatabaseUrl = withConninfo(admin, { dbname: database, user: "vhms_app" });
  const ownerDatabaseUrl = withConninfo(admin, { dbname: database, user: "vhms_owner" });

  const log = openSync(join(RESULTS, "e2e-server.log"), "a");
  const server = spawn(SERVER_BINARY, ["serve"], {
    env: {
      ...process.env,
      VHMS_DATABASE_URL: appDatabaseUrl,
      VHMS_DATABASE_OWNER_URL: ownerDatabaseUrl,
      VHMS_PORT: String(port),
      VHMS_STATE_DIR: stateDir,
      VHMS_SECRET_KEY: randomBytes(32).toString("hex"),
      VHMS_WORKERS: "8",
    },
    stdio: ["ignore", log, log],
  });
  // Should the runner itself die, the service must not outlive it.
  process.once("exit", () => server.kill("SIGTERM"));

  const teardown = async () => {
    await stop(server);
    try {
      psql(admin, `DROP DATABASE IF EXISTS ${database} WITH (FORCE)`);
    } finally {
      rmSync(stateDir, { recursive: true, force: true });
    }
  };

  try {
    await waitForHealth(serviceURL, server);
    // The pages under test are the ones compiled into this service, as every browser gets them.
    if (!(await servesThisClient(serviceURL)))
      throw new Error(`${SERVER_BINARY} does not carry the client in ${CLIENT_DIST}: build both with ./vhms test`);
    const baseURL = serviceURL;
    publishRunInfo({ baseURL, serviceURL, appDatabaseUrl, ownerDatabaseUrl, stateDir });
  } catch (e) {
    await teardown();
    throw e;
  }
  return teardown;
}
