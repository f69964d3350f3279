// What the global set-up started, handed to the tests through the environment.
export interface RunInfo {
  baseURL: string;
  serviceURL: string;
  appDatabaseUrl: string;
  ownerDatabaseUrl: string;
  stateDir: string;
}

const KEY = "VHMS_E2E_RUN";

export function publishRunInfo(info: RunInfo): void {
  process.env[KEY] = JSON.stringify(info);
}

export function runInfo(): RunInfo {
  const raw = process.env[KEY];
  if (!raw) throw new Error("the end-to-end global set-up has not run");
  return JSON.parse(raw) as RunInfo;
}
