import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";
import { RESULTS } from "./support/paths";

test.describe("laboratory report", () => {
  test("a CBC and a lipid profile are entered, verified and printed on one A4 page", async ({ page }) => {
    // This file's own organisation, with the official tests every hospital gets.
    const org = newOrganization("Lab report tests");
    sql("SELECT seed_official_diagnostic_catalog(:'org')", { org });
    const admin = createAccount("hospital_administrator", { organization: org, name: "Nasrin Akter" });
    const patientId = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, dob) " +
        "VALUES (:'org', 'P-E2E-RPT-01', 'Kulsum Begum', 'FEMALE', '01711000401', (now() AT TIME ZONE 'Asia/Dhaka')::date - interval '34 years') RETURNING id",
      { org },
    );

    const path = `/app/lab?patientId=${patientId}`;
    await page.goto(`/login?redirectTo=${encodeURIComponent(path)}`);
    await signIn(page, admin.email, admin.password);
    await page.waitForURL(`**${path}`);

    const order = page.getByRole("dialog", { name: "New Diagnostic Order / টেস্ট বুকিং" });
    const catalogue = order.getByLabel("Search test catalog");
    await catalogue.fill("HEMA_CBC_ESR");
    await order.getByRole("button", { name: /CBC With ESR/ }).click();
    await catalogue.fill("BIO_LIPID_PROFILE");
    await order.getByRole("button", { name: /Lipid profile/ }).click();
    await order.getByRole("button", { name: /^Place Order \(৳/ }).click();
    await expect(order).toBeHidden();
    await page.getByRole("button", { name: "নমুনা গ্রহণ ও বারকোড" }).click();
    await expect(page.getByText(/^নমুনা সফলভাবে গৃহীত হয়েছে।/)).toBeVisible();

    // Entry: the CBC by hand with one value out of range, the lipid profile by its normal set.
    await page.getByRole("button", { name: "ফলাফল এন্ট্রি / সম্পাদন" }).click();
    const entry = page.getByRole("dialog", { name: "ল্যাব টেস্টের ফলাফল ও ফাইন্ডিংস এন্ট্রি (Enter Test Results)" });
    await entry.getByRole("button", { name: "নরমাল ভ্যালু অটো-ফিল করুন" }).click();
    await entry.getByLabel("Hemoglobin (Hb)", { exact: true }).fill("9.1");
    await entry.getByRole("switch", { name: "অস্বাভাবিক? Hemoglobin (Hb)" }).check();
    await entry.getByRole("tab", { name: /Lipid profile/ }).click();
    await entry.getByRole("button", { name: "নরমাল ভ্যালু অটো-ফিল করুন" }).click();
    await expect(entry.getByLabel("LDL Cholesterol", { exact: true })).toHaveValue("98");
    await entry.getByRole("button", { name: "ফলাফল সংরক্ষণ করুন (Save Results)" }).click();
    await expect(page.getByText("ল্যাব ফলাফল ও ফাইন্ডিংস সফলভাবে সংরক্ষিত হয়েছে।")).toBeVisible();
    await expect(entry).toBeHidden();
    expect(sql("SELECT status FROM diagnostic_orders WHERE patient_id = :'p'", { p: patientId })).toBe("PROCESSING");
    expect(
      sql(
        "SELECT string_agg(p.parameter_name || '=' || v.observed_value || ':' || v.is_abnormal, ', ' ORDER BY p.parameter_name) " +
          "FROM diagnostic_result_values v JOIN diagnostic_test_parameters p ON p.id = v.parameter_id " +
          "JOIN diagnostic_results r ON r.id = v.result_id JOIN diagnostic_orders o ON o.id = r.order_id WHERE o.patient_id = :'p' AND p.parameter_name IN ('Hemoglobin (Hb)', 'Monocytes', 'HDL Cholesterol')",
        { p: patientId },
      ),
    ).toBe("HDL Cholesterol=46:false, Hemoglobin (Hb)=9.1:true, Monocytes=04:false");

    const report = page.getByRole("article", { name: "Laboratory report" });
    await expect(report.locator(".vh-print-signature")).toContainText("Pending Verification");
    await page.getByRole("button", { name: "ডাক্তার অনুমোদন ও স্বাক্ষর" }).click();
    await expect(page.getByText("Diagnostic report verified and locked successfully.")).toBeVisible();
    await expect(report.locator(".vh-print-signature")).toContainText("Dr. Nasrin Akter");
    await expect(report.locator(".vh-print-signature")).toContainText("Electronically Authorized");

    const hb = report.getByRole("row", { name: /Hemoglobin \(Hb\)/ });
    await expect(hb).toContainText("9.1OUT OF RANGE");
    await expect(hb).toContainText("12.0 - 15.5"); // a woman of 34
    await expect(report.getByText("Method: Automated Photometric & Five-Part Differential Flow Cytometry")).toBeVisible();

    // The printout: the report alone, nothing cut off at the right edge, one A4 page.
    await page.setViewportSize({ width: 794, height: 1123 });
    await page.emulateMedia({ media: "print" });
    await expect(page.locator(".vh-sidebar")).toBeHidden();
    await expect(page.getByRole("button", { name: "প্রিন্ট রিপোর্ট" })).toBeHidden();
    await expect(page.getByLabel("Search orders")).toBeHidden();
    expect(await page.locator("nav:visible, button:visible").count()).toBe(0);
    const fit = await report.evaluate((root) => {
      const clipped = [root, ...root.querySelectorAll("*")].filter(
        (el) => el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflowX !== "visible",
      );
      return {
        right: root.getBoundingClientRect().right,
        width: document.documentElement.clientWidth,
        clipped: clipped.length,
        font: getComputedStyle(root.querySelector("td")!).fontSize,
        bengali: [...document.fonts].some((f) => f.family.includes("Noto Sans Bengali") && f.status === "loaded"),
      };
    });
    expect(fit).toMatchObject({ clipped: 0, bengali: true, font: "14.6667px" }); // 11 pt
    expect(fit.right).toBeLessThanOrEqual(fit.width);
    const screenshot = join(RESULTS, "lab-report-print.png");
    await page.screenshot({ path: screenshot, fullPage: true });
    expect(statSync(screenshot).size).toBeGreaterThan(10_000);
    const pdf = join(RESULTS, "lab-report.pdf");
    await page.pdf({ path: pdf, format: "A4", printBackground: true });
    const text = readFileSync(pdf, "latin1");
    expect(text.match(/\/Type\s*\/Page[^s]/g)).toHaveLength(1);
    await page.emulateMedia({ media: "screen" });
  });
});
