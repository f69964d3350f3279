import { spawnSync } from "node:child_process";
import { randomBytes, randomUUID } from "node:crypto";
import { SERVER_BINARY } from "./paths";
import { psql } from "./psql";
import { runInfo } from "./run-info";

export interface Account {
  email: string;
  password: string;
  role: string;
}

// An organisation of a test file's own: its doctors, patients and queues meet no other file's.
export function newOrganization(name: string): string {
  const id = randomUUID();
  sql("INSERT INTO organizations (id, name) VALUES (:'id', :'name')", { id, name });
  return id;
}

// A staff account made the way an operator makes one; its password is temporary unless told
// otherwise. Without an organisation it works for the hospital's own.
export function createAccount(role: string, options: { temporaryPassword?: boolean; name?: string; organization?: string } = {}): Account {
  const info = runInfo();
  const email = `${role.replace(/_/g, "-")}.${randomBytes(4).toString("hex")}@velmora.example`;
  const password = `Vh-${randomBytes(6).toString("hex")}`;
  const args = ["create-user", "--email", email, "--role", role, "--name", options.name ?? `Test ${role}`];
  if (options.organization) args.push("--org", options.organization);
  const run = spawnSync(SERVER_BINARY, args, {
    input: `${password}\n`,
    encoding: "utf8",
    env: {
      ...process.env,
      VHMS_DATABASE_URL: info.appDatabaseUrl,
      VHMS_DATABASE_OWNER_URL: info.ownerDatabaseUrl,
      VHMS_STATE_DIR: info.stateDir,
    },
  });
  if (run.status !== 0) throw new Error(`create-user failed: ${run.stderr}`);
  if (!options.temporaryPassword) sql("UPDATE profiles SET must_change_password = false WHERE email = :'email'", { email });
  return { email, password, role };
}

export function sql(statement: string, vars: Record<string, string> = {}): string {
  return psql(runInfo().ownerDatabaseUrl, statement, vars);
}
