import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its units, beds and patients are the only ones the page shows.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Critical care tests");
});

test.describe("critical care", () => {
  test("ICU staff admit a patient, record vitals that raise an alert and acknowledge it", async ({ page }) => {
    const staff = createAccount("hospital_administrator", { organization: ORG });
    const unit = sql(
      "INSERT INTO critical_care_units (organization_id, unit_name, unit_type, daily_charge) VALUES (:'org', 'E2E Medical ICU', 'ICU', 9500) RETURNING id",
      { org: ORG },
    );
    sql("INSERT INTO beds (organization_id, bed_number, critical_care_unit_id) VALUES (:'org', 'ICU-07', :'unit')", { org: ORG, unit });
    sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) " +
        "VALUES (:'org', 'P-E2E-0301', 'Jamal Hossain', 'MALE', '01711000301', '01711000301')",
      { org: ORG },
    );
    await page.goto("/login?redirectTo=%2Fapp%2Fcritical-care");
    await signIn(page, staff.email, staff.password);
    await page.waitForURL("**/app/critical-care");
    await expect(page.getByRole("heading", { name: "Critical Care Command Center" })).toBeVisible();
    await expect(page.getByText("No active ICU admissions")).toBeVisible();

    await page.getByRole("button", { name: "+ Critical Care Admission" }).first().click();
    const admit = page.getByRole("dialog", { name: "নতুন ক্রিটিক্যাল কেয়ার ভর্তি (ICU/CCU Admission)" });
    await admit.getByLabel("রোগী নির্বাচন করুন *").fill("Jamal");
    await admit.getByRole("option", { name: /Jamal Hossain/ }).click();
    await expect(admit.getByText("ID: P-E2E-0301 • Phone: 01711000301 • MALE")).toBeVisible();
    await expect(admit.getByLabel("বেড নম্বর (Bed Number) *")).toHaveValue("ICU-07");
    await admit.getByLabel("প্রাথমিক রোগ নির্ণয় / কারণ (Initial Diagnosis) *").fill("Severe community-acquired pneumonia");
    await admit.getByRole("button", { name: "ভর্তি সম্পন্ন করুন (Admit Patient)" }).click();
    await expect(page.getByText("রোগী সফলভাবে ক্রিটিক্যাল কেয়ার ইউনিটে ভর্তি করা হয়েছে।")).toBeVisible();
    await expect(page.getByText("1 Active Patients")).toBeVisible();

    await page.getByRole("row", { name: /Jamal Hossain/ }).getByRole("button", { name: "ভাইটালস" }).click();
    const vitals = page.getByRole("dialog", { name: "আইসিইউ ভাইটালস রেকর্ড (Record ICU Vitals)" });
    await vitals.getByLabel("SpO2 (%) — অক্সিজেন মাত্রা").fill("86");
    await vitals.getByRole("button", { name: "ভাইটালস সংরক্ষণ করুন" }).click();
    await expect(page.getByText("ভাইটালস সফলভাবে রেকর্ড করা হয়েছে।")).toBeVisible();
    await expect(page.getByText("1 Critical Alerts")).toBeVisible();

    const panel = page.getByRole("dialog", { name: "ICU-07 • ICU Complex" });
    await expect(panel.getByText(/Severe Hypoxemia: SpO2 at 86%/)).toBeVisible();
    await panel.getByRole("button", { name: "স্বীকৃতি দিন (Acknowledge)" }).click();
    await expect(panel.getByRole("button", { name: "ডাক্তার রিভিউ (Review)" })).toBeVisible();
    await expect(page.getByText("1 Critical Alerts")).toBeVisible();

    expect(
      sql(
        "SELECT a.status || ':' || a.daily_charge || ':' || l.status FROM critical_care_admissions a " +
          "JOIN critical_care_alerts l ON l.admission_id = a.id WHERE a.organization_id = :'org'",
        { org: ORG },
      ),
    ).toBe("admitted:9500.00:ACKNOWLEDGED");
  });
});
