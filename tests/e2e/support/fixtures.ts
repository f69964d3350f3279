import { expect, test as base, type Page } from "@playwright/test";
import { runInfo } from "./run-info";

interface Options {
  // Console errors a test provokes on purpose (a refused sign-in's 400, say); anything else fails it.
  expectedConsoleErrors: RegExp[];
}

export const test = base.extend<Options>({
  baseURL: async ({}, use) => use(runInfo().baseURL),
  expectedConsoleErrors: [[], { option: true }],
  // Every page is watched: an uncaught error or a console error (a page-policy violation, a
  // failed request nobody expected) fails the test, not only a failed assertion.
  page: async ({ page, expectedConsoleErrors }, use) => {
    const problems: string[] = [];
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    page.on("console", (message) => {
      if (message.type() !== "error") return;
      const text = message.text();
      if (!expectedConsoleErrors.some((pattern) => pattern.test(text))) problems.push(`console error: ${text}`);
    });
    await use(page);
    expect(problems, "errors in the page").toEqual([]);
  },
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
