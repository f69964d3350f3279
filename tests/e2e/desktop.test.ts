import { createAccount } from "./support/accounts";
import { desktopBackend, DesktopWindow } from "./support/desktop";
import { expect, test } from "./support/fixtures";
import { firstLink, latestMailTo } from "./support/mail";

test.describe("the desktop window", () => {
  test("a locked-out user asks for recovery in the window, sets the password in a browser and signs in in the window", async ({ page }) => {
    const backend = await desktopBackend();
    test.skip(backend.busy, `the window's service address ${backend.url} is taken by another service (./vhms run?)`);
    const account = createAccount("receptionist");
    const window = await DesktopWindow.open(backend.url);
    try {
      await window.goto("/forgot-password");
      await window.fill("input[name=email]", account.email);
      await window.click("button[type=submit]");
      await window.waitForText("পাসওয়ার্ড রিসেট লিংক পাঠানো হয়েছে");

      // The mail names the service's own address with a token any browser can use.
      const link = firstLink(await latestMailTo(account.email));
      expect(link.startsWith(`${backend.url}/auth/confirm?token_hash=`), link).toBe(true);
      await page.goto(link);
      await page.waitForURL((url) => url.pathname === "/reset-password");
      const fresh = "Desk-Recovered-7";
      await page.getByLabel("নতুন পাসওয়ার্ড / New password").fill(fresh);
      await page.getByLabel("পাসওয়ার্ড নিশ্চিত করুন / Confirm password").fill(fresh);
      await page.getByRole("button", { name: "পাসওয়ার্ড পরিবর্তন করুন / Change password" }).click();
      await expect(page.getByRole("heading", { name: "পাসওয়ার্ড সফলভাবে পরিবর্তন হয়েছে" })).toBeVisible();

      await window.goto("/login");
      await window.fill("input[name=email]", account.email);
      await window.fill("input[name=password]", fresh);
      await window.click("button[type=submit]");
      await window.waitForUrl((url) => url.pathname === "/app/dashboard");
      await window.waitForText("VH CENTRAL CLOUD");
    } finally {
      await window.close();
    }
  });
});
