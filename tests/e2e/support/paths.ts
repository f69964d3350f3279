import { resolve } from "node:path";

export const ROOT = resolve(__dirname, "..", "..", "..");
// A private build can stand in for the shared one (VHMS_E2E_SERVER_BINARY).
export const SERVER_BINARY = process.env.VHMS_E2E_SERVER_BINARY
  ? resolve(process.env.VHMS_E2E_SERVER_BINARY)
  : resolve(ROOT, ".vhms/build/server/vhms-server");
// A private build can stand in for client/dist while others rebuild that one.
export const CLIENT_DIST = process.env.VHMS_E2E_CLIENT_DIST ? resolve(process.env.VHMS_E2E_CLIENT_DIST) : resolve(ROOT, "client/dist");
export const DESKTOP_BINARY = process.env.VHMS_E2E_DESKTOP_BINARY
  ? resolve(process.env.VHMS_E2E_DESKTOP_BINARY)
  : resolve(ROOT, ".vhms/build/host/vhms-desktop");
export const E2E_STATE = resolve(ROOT, ".vhms/e2e");
export const RESULTS = resolve(ROOT, ".vhms/test-results");
export const PSQL = "/usr/lib/postgresql/15/bin/psql";
