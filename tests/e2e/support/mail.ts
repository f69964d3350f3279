import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { runInfo } from "./run-info";

// The newest message to an address in the service's mail folder, waiting a little for it.
export async function latestMailTo(address: string, timeoutMs = 10_000): Promise<string> {
  const dir = join(runInfo().stateDir, "mail");
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (existsSync(dir)) {
      const messages = readdirSync(dir)
        .filter((f) => f.endsWith(".eml"))
        .sort()
        .reverse()
        .map((f) => readFileSync(join(dir, f), "utf8"))
        .filter((text) => new RegExp(`^To: ${address.replace(/[.+]/g, "\\$&")}\\r?$`, "m").test(text));
      if (messages[0]) return messages[0];
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`no mail to ${address}`);
}

export function firstLink(message: string): string {
  const link = /https?:\/\/[^\s]+/.exec(message)?.[0];
  if (!link) throw new Error("the mail holds no link");
  return link;
}
