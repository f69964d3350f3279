import { createAccount, sql } from "./support/accounts";
import { expect, pathAndQuery, signIn, test } from "./support/fixtures";
import { firstLink, latestMailTo } from "./support/mail";
import { currentStep, totpAt } from "./support/totp";

const INSTALLING = "This module is being installed";

test.describe("signing in", () => {
  test("a receptionist lands on the dashboard and sees exactly the menu the role allows", async ({ page }) => {
    const account = createAccount("receptionist");
    await page.goto("/login");
    await signIn(page, `  ${account.email.toUpperCase()} `, account.password);
    await page.waitForURL("**/app/dashboard");
    await expect(page.getByText(INSTALLING)).toBeVisible();
    await expect(page.getByText("VH CENTRAL CLOUD")).toBeVisible();
    const menu = page.getByRole("navigation", { name: "Modules" }).getByRole("link");
    await expect(menu).toHaveText([
      "EDExecutive Dashboard",
      "PRPatient Registry",
      "ATAppointments & Tokens",
      "OCOPD Consultation",
      "IAIPD Admissions",
      "BCBed & Cabin Matrix",
      "CCCritical Care (ICU/ICCU/CCU/SICU/MICU/PICU)",
      "BCBilling & Cashier",
      "HEHospital Expenses",
    ]);
    await expect(page.getByRole("link", { name: /Executive Dashboard/ })).toHaveAttribute("aria-current", "page");
    // The offline worker installs over http on this origin.
    await expect.poll(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length)).toBe(1);
  });

  test("a signed-out visit to a staff page goes to sign-in and comes back after it", async ({ page }) => {
    const account = createAccount("accountant");
    await page.goto("/app/expenses");
    await page.waitForURL((url) => pathAndQuery(url) === "/login?redirectTo=%2Fapp%2Fexpenses");
    await signIn(page, account.email, account.password);
    await page.waitForURL("**/app/expenses");
    await expect(page.getByText(INSTALLING)).toBeVisible();
    await expect(page.getByRole("link", { name: /Hospital Expenses/ })).toHaveAttribute("aria-current", "page");
  });

  test("a temporary password leads to the forced password change, which then opens the system", async ({ page }) => {
    const account = createAccount("doctor", { temporaryPassword: true });
    await page.goto("/login");
    await signIn(page, account.email, account.password);
    await page.waitForURL((url) => pathAndQuery(url) === "/reset-password?forced=true");
    await expect(page.getByRole("heading", { name: "প্রাথমিক পাসওয়ার্ড পরিবর্তন বাধ্যতামূলক" })).toBeVisible();

    // A staff page stays closed until the password is changed.
    await page.goto("/app/opd");
    await page.waitForURL((url) => pathAndQuery(url) === "/reset-password?forced=true");

    const fresh = "Velmora#2026";
    await page.getByLabel("বর্তমান পাসওয়ার্ড / Current password").fill(account.password);
    await page.getByLabel("নতুন পাসওয়ার্ড / New password").fill(fresh);
    await expect(page.getByText("শক্তিশালী (Strong)")).toBeVisible();
    await page.getByLabel("পাসওয়ার্ড নিশ্চিত করুন / Confirm password").fill(fresh);
    await page.getByRole("button", { name: "পাসওয়ার্ড পরিবর্তন করুন / Change password" }).click();
    await expect(page.getByRole("heading", { name: "পাসওয়ার্ড সফলভাবে পরিবর্তন হয়েছে" })).toBeVisible();
    expect(sql("SELECT must_change_password FROM profiles WHERE email = :'email'", { email: account.email })).toBe("f");

    await page.getByRole("link", { name: "সিস্টেমে প্রবেশ করুন" }).click();
    await page.waitForURL("**/app/dashboard");
    await expect(page.getByText(INSTALLING)).toBeVisible();
  });
});

test.describe("refused sign-ins", () => {
  // The refusal arrives as the service's 400, which the browser reports on its console.
  test.use({ expectedConsoleErrors: [/the server responded with a status of 400/] });

  test("a suspended account cannot pass the sign-in page", async ({ page }) => {
    const account = createAccount("nurse");
    sql("UPDATE profiles SET account_status = 'SUSPENDED' WHERE email = :'email'", { email: account.email });
    await page.goto("/login");
    await signIn(page, account.email, account.password);
    await expect(page.getByText("আপনার অ্যাকাউন্টটি সাময়িকভাবে নিষ্ক্রিয় আছে। সিস্টেম অ্যাডমিনের সাথে যোগাযোগ করুন।")).toBeVisible();
    await page.goto("/app/dashboard");
    await page.waitForURL((url) => url.pathname === "/login");
  });

  test.describe("while signed in", () => {
    // The page's first requests after the suspension are refused: the service's 403 and the
    // header's refused read reach the console before the page leaves. (One pattern: a list of
    // two would be taken for a value and its fixture options.)
    test.use({ expectedConsoleErrors: [/the server responded with a status of 403|recent activity error: 401 Unauthorized/] });

    test("an account suspended while signed in is signed out with the deactivated notice at its next step", async ({ page }) => {
      const account = createAccount("nurse");
      await page.goto("/login");
      // The dashboard shows at once and asks the service behind it; the block must come after its answers,
      // or the dashboard itself hears of it and the step under test never happens.
      const dashboardChecked = page.waitForResponse((r) => new URL(r.url()).pathname === "/auth/v1/user");
      await signIn(page, account.email, account.password);
      await page.waitForURL("**/app/dashboard");
      await dashboardChecked;
      await page.waitForLoadState("networkidle");

      sql("UPDATE profiles SET account_status = 'SUSPENDED' WHERE email = :'email'", { email: account.email });
      await page.goto("/app/patients");
      await page.waitForURL((url) => pathAndQuery(url) === "/login?error=account_deactivated");
      await expect(
        page.getByText("আপনার অ্যাকাউন্টটি সাময়িকভাবে স্থগিত বা নিষ্ক্রিয় করা হয়েছে। অনুগ্রহ করে হাসপাতাল কর্তৃপক্ষের সাথে যোগাযোগ করুন।"),
      ).toBeVisible();
      expect(await page.evaluate(() => localStorage.getItem("vhms_auth_session"))).toBeNull();
    });
  });

  test("a wrong password shows the safe message and stays on the page", async ({ page }) => {
    const account = createAccount("pharmacist");
    await page.goto("/login");
    await signIn(page, account.email, "not-the-password");
    await expect(page.getByText("ইমেইল অথবা পাসওয়ার্ড সঠিক নয়। অনুগ্রহ করে পরীক্ষা করুন।")).toBeVisible();
    expect(new URL(page.url()).pathname).toBe("/login");
  });
});

test.describe("signing out", () => {
  test("drops the stored sign-in, so /app then leads to the sign-in page", async ({ page }) => {
    const account = createAccount("lab_technologist");
    await page.goto("/login");
    await signIn(page, account.email, account.password);
    await page.waitForURL("**/app/dashboard");
    await page.getByRole("button", { name: "সাইন আউট / Sign out" }).click();
    await page.waitForURL((url) => url.pathname === "/login");
    const leftovers = await page.evaluate(() => [
      localStorage.getItem("vhms_auth_session"),
      sessionStorage.getItem("vhms_auth_verified"),
    ]);
    expect(leftovers).toEqual([null, null]);
    await page.goto("/app");
    await page.waitForURL((url) => url.pathname === "/login");
  });
});

test.describe("second factor", () => {
  test("an administrator enrols an authenticator and must pass /mfa at the next sign-in", async ({ page }) => {
    const account = createAccount("hospital_administrator");
    await page.goto("/login");
    await signIn(page, account.email, account.password);
    await page.waitForURL("**/app/dashboard");

    await page.goto("/app/settings/security");
    await expect(page.getByText("Assurance Level: AAL1")).toBeVisible();
    await page.getByRole("button", { name: "TOTP MFA সক্রিয় করুন" }).click();
    await expect(page.getByRole("img", { name: "TOTP QR code" })).toBeVisible();
    const secret = (await page.getByTestId("totp-secret").textContent())!.trim();
    const enrolStep = currentStep();
    await page.getByLabel("৬-সংখ্যার কোড / 6-digit code").fill(totpAt(secret, enrolStep));
    await page.getByRole("button", { name: "ভেরিফাই করুন / Verify" }).click();
    await expect(page.getByText("TOTP Authenticator সফলভাবে অ্যাক্টিভেট ও ভেরিফাই হয়েছে! আপনার অ্যাকাউন্ট এখন AAL2 প্রটেক্টেড।")).toBeVisible();
    await expect(page.getByText("Assurance Level: AAL2")).toBeVisible();

    await page.getByRole("button", { name: "সাইন আউট / Sign out" }).click();
    await page.waitForURL((url) => url.pathname === "/login");
    await page.goto("/login?redirectTo=%2Fapp%2Fsettings");
    await signIn(page, account.email, account.password);
    await page.waitForURL((url) => pathAndQuery(url) === "/mfa?redirectTo=%2Fapp%2Fsettings");

    // Until the code is given, staff pages send the administrator back to /mfa.
    await page.goto("/app/settings");
    await page.waitForURL((url) => url.pathname === "/mfa");

    await page.getByLabel("অথেন্টিকেটর কোড / Authenticator code").fill("12345");
    await page.getByRole("button", { name: "ভেরিফাই করুন / Verify" }).click();
    await expect(page.getByText("অনুগ্রহ করে ৬-সংখ্যার সঠিক অথেন্টিকেটর কোড দিন।")).toBeVisible();

    // The code used at enrolment is spent; the next step's code is the one that counts now.
    const step = Math.max(currentStep(), enrolStep + 1);
    await page.getByLabel("অথেন্টিকেটর কোড / Authenticator code").fill(totpAt(secret, step));
    await page.getByRole("button", { name: "ভেরিফাই করুন / Verify" }).click();
    await page.waitForURL("**/app/settings");
    await expect(page.getByRole("heading", { name: "Live PostgreSQL Audit Vault (Immutable Forensic Logs)" })).toBeVisible();
  });
});

test.describe("password recovery", () => {
  test("a recovery mail's link leads to a new password that signs in", async ({ page }) => {
    const account = createAccount("hr_payroll");
    await page.goto("/forgot-password");
    await page.getByLabel("ইমেইল / Email").fill(account.email);
    await page.getByRole("button", { name: "রিসেট লিংক পাঠান / Send reset link" }).click();
    await expect(page.getByRole("heading", { name: "পাসওয়ার্ড রিসেট লিংক পাঠানো হয়েছে" })).toBeVisible();

    const link = firstLink(await latestMailTo(account.email));
    expect(new URL(link).pathname).toBe("/auth/confirm");
    await page.goto(link);
    await page.waitForURL((url) => url.pathname === "/reset-password");

    const fresh = "Recovered-Pass-9";
    await page.getByLabel("নতুন পাসওয়ার্ড / New password").fill(fresh);
    await page.getByLabel("পাসওয়ার্ড নিশ্চিত করুন / Confirm password").fill(fresh);
    await page.getByRole("button", { name: "পাসওয়ার্ড পরিবর্তন করুন / Change password" }).click();
    await expect(page.getByRole("heading", { name: "পাসওয়ার্ড সফলভাবে পরিবর্তন হয়েছে" })).toBeVisible();

    // The link is single use.
    await page.goto(link);
    await expect(page.getByRole("heading", { name: "পাসওয়ার্ড রিকভারি ব্যর্থ হয়েছে" })).toBeVisible();
    await expect(page.getByRole("link", { name: "← নতুন রিসেট লিংক রিকোয়েস্ট করুন" })).toBeVisible();

    await page.context().clearCookies();
    await page.evaluate(() => localStorage.clear());
    await page.goto("/login");
    await signIn(page, account.email, fresh);
    await page.waitForURL("**/app/dashboard");
  });
});

test("an unknown page shows the not-found page", async ({ page }) => {
  await page.goto("/404");
  await expect(page.getByRole("heading", { name: "Page Not Found" })).toBeVisible();
  await expect(page.getByRole("link", { name: /Book Serial/ })).toHaveAttribute("href", "/appointment");
});
