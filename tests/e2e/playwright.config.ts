import { defineConfig } from "@playwright/test";

// Run alone: cd client && VHMS_TEST_ADMIN_URL="host=... port=... dbname=postgres user=vhms_owner" \
//   npx playwright test -c ../tests/e2e/playwright.config.ts
export default defineConfig({
  testDir: ".",
  testMatch: "**/*.test.ts",
  globalSetup: "./global-setup.ts",
  outputDir: "../../.vhms/test-results/e2e-artifacts",
  // Two cores run the service, PostgreSQL and the browser: one test at a time.
  workers: 1,
  fullyParallel: false,
  retries: 0,
  timeout: 90_000,
  expect: { timeout: 15_000 },
  reporter: [["list"]],
  use: {
    browserName: "chromium",
    headless: true,
    screenshot: "only-on-failure",
    trace: "off",
    launchOptions: {
      executablePath: "/usr/bin/chromium",
      args: [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    },
  },
});
