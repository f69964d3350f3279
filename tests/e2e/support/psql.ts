import { spawnSync } from "node:child_process";
import { PSQL } from "./paths";

// Runs SQL with psql; values go in as psql variables (:'name'), never spliced into the text.
export function psql(conninfo: string, sql: string, vars: Record<string, string> = {}): string {
  const args = ["-X", "-q", "-tA", "-v", "ON_ERROR_STOP=1", "-d", conninfo];
  for (const [k, v] of Object.entries(vars)) args.push("-v", `${k}=${v}`);
  const run = spawnSync(PSQL, args, { input: sql, encoding: "utf8" });
  if (run.status !== 0) throw new Error(`psql failed: ${run.stderr || run.error?.message}`);
  return run.stdout.trim();
}
