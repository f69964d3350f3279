import { createAccount, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

const HOSPITAL = "a0000000-0000-0000-0000-000000000001";

test.describe("price lists on the settings page", () => {
  test("an administrator adds a service tariff and changes a test's fee, and both are there after a reload", async ({ page }) => {
    // The account comes first: creating it sets up the hospital with its official tests.
    const admin = createAccount("hospital_administrator");

    await page.goto("/login?redirectTo=%2Fapp%2Fsettings%3Ftab%3Dtariffs");
    await signIn(page, admin.email, admin.password);
    await page.waitForURL("**/app/settings?tab=tariffs");
    await expect(page.getByRole("tab", { name: "টেস্ট ফি ও সার্ভিস ট্যারিফ" })).toHaveAttribute("aria-selected", "true");
    await expect(page.getByRole("tab", { name: "Hospital Services Tariff (OPD / IPD / ICU / OT)" })).toHaveAttribute("aria-selected", "true");

    await page.getByRole("button", { name: "Add Service Tariff" }).click();
    const add = page.getByRole("dialog", { name: "Add Hospital Service Tariff" });
    await add.getByLabel(/Service Name/).fill("Night Duty Doctor Visit");
    await add.getByLabel("Category").selectOption({ label: "Doctor Consultation" });
    await add.getByLabel(/Price \(BDT ৳\)/).fill("750");
    await add.getByRole("button", { name: "Save Tariff" }).click();
    await expect(page.getByText("Hospital service tariff added successfully.")).toBeVisible();
    const tariffRow = page.getByRole("row", { name: /Night Duty Doctor Visit/ });
    await expect(tariffRow).toContainText(/SRV-CON-\d{4}/);
    await expect(tariffRow).toContainText("৳750.00");

    await page.getByRole("tab", { name: "Diagnostic Pathology & Lab Tests" }).click();
    await page.getByPlaceholder("টেস্টের নাম, কোড বা ক্যাটাগরি দিয়ে খুঁজুন...").fill("BIO_LIPASE");
    const lipase = page.getByRole("row", { name: /Serum Lipase/ });
    await expect(lipase).toContainText("৳ 1,200.00");
    await lipase.getByRole("button", { name: "মূল্য ও তথ্য পরিবর্তন করুন: Serum Lipase" }).click();
    const edit = page.getByRole("dialog", { name: "মূল্য ও টেস্টের তথ্য পরিবর্তন করুন" });
    await edit.getByLabel("নির্ধারিত ফি (Price in BDT)").fill("1350");
    await edit.getByRole("button", { name: "আপডেট সংরক্ষণ করুন" }).click();
    await expect(page.getByText("ফি আপডেট সম্পন্ন: ৳ 1350")).toBeVisible();
    await expect(lipase).toContainText("৳ 1,350.00");

    await page.reload();
    await expect(page.getByRole("row", { name: /Night Duty Doctor Visit/ })).toContainText("৳750.00");
    await page.getByRole("tab", { name: "Diagnostic Pathology & Lab Tests" }).click();
    await page.getByPlaceholder("টেস্টের নাম, কোড বা ক্যাটাগরি দিয়ে খুঁজুন...").fill("Serum Lipase");
    await expect(page.getByRole("row", { name: /Serum Lipase/ })).toContainText("৳ 1,350.00");

    expect(
      sql("SELECT price::text FROM diagnostic_tests WHERE organization_id = :'org' AND test_code = 'BIO_LIPASE'", { org: HOSPITAL }),
    ).toBe("1350.00");
  });
});
