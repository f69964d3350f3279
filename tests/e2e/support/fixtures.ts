import { expect, test as base, type Page } from "@playwright/test";
import { runInfo } from "./run-info";

export const test = base.extend({
  baseURL: async ({}, use) => use(runInfo().baseURL),
});

export { expect };

export async function signIn(page: Page, email: string, password: string): Promise<void> {
  await page.getByLabel("ইমেইল / Email").fill(email);
  await page.getByLabel("পাসওয়ার্ড / Password").fill(password);
  await page.getByRole("button", { name: "লগইন করুন / Sign In" }).click();
}

export function pathAndQuery(url: URL): string {
  return url.pathname + url.search;
}
