import type { Page } from "@playwright/test";
import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its wards and beds are the only ones the board shows.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Bed board tests");
});

const card = (page: Page, number: string) => page.locator(`article[data-unit="${number}"]`);

test.describe("bed board", () => {
  test("ward staff add a bed, admit a registered patient, transfer the patient and ready the old bed", async ({ page }) => {
    const nurse = createAccount("nurse", { organization: ORG });
    const wardId = sql(
      "INSERT INTO wards (organization_id, name, ward_type, floor_number) VALUES (:'org', 'E2E Medicine Ward', 'GENERAL', '3rd Floor') RETURNING id",
      { org: ORG },
    );
    const destination = sql(
      "INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate) VALUES (:'org', :'ward', 'E2E-B-2', 1000) RETURNING id",
      { org: ORG, ward: wardId },
    );
    sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) " +
        "VALUES (:'org', 'P-E2E-0201', 'Sharmin Akter', 'FEMALE', '01711000201', '01711000201')",
      { org: ORG },
    );
    await page.goto("/login?redirectTo=%2Fapp%2Fbeds");
    await signIn(page, nurse.email, nurse.password);
    await page.waitForURL("**/app/beds");
    await expect(page.getByRole("heading", { name: "বেড ও কেবিন ম্যানেজমেন্ট (Bed Inventory)" })).toBeVisible();

    await page.getByRole("button", { name: "+ নতুন বেড / কেবিন" }).click();
    const add = page.getByRole("dialog", { name: "নতুন বেড অথবা কেবিন যুক্ত করুন" });
    await add.getByLabel("বেড নম্বর (Bed Number) *").fill("E2E-B-1");
    await add.getByLabel("ওয়ার্ড নির্বাচন করুন (Ward) *").selectOption({ label: "E2E Medicine Ward (3rd Floor)" });
    await add.getByLabel("দৈনিক ভাড়া (Daily Rate ৳) *").fill("900");
    await add.getByRole("button", { name: "বেড সেভ করুন" }).click();
    await expect(page.getByText("বেড E2E-B-1 সফলভাবে ইনভেন্টরিতে যুক্ত হয়েছে।")).toBeVisible();

    await card(page, "E2E-B-1").getByRole("button", { name: /E2E-B-1/ }).click();
    const admit = page.getByRole("dialog", { name: "রোগী ভর্তি ও বেড বরাদ্দ (Assign Bed / Admit Patient)" });
    await admit.getByLabel("রোগী নির্বাচন করুন (Search VH-ID / Patient Name) *").fill("Sharmin");
    await expect(admit.getByRole("option", { name: /Sharmin Akter/ })).toHaveAttribute("aria-selected", "true");
    await expect(admit.getByLabel("দৈনিক ভাড়া (Daily Bed Charge - ৳) *")).toHaveValue("900");
    await admit.getByRole("button", { name: "ভর্তি ও বরাদ্দ নিশ্চিত করুন (Confirm Admission)" }).click();
    await expect(page.getByText("রোগীর জন্য সফলভাবে বেড বরাদ্দ ও ভর্তি সম্পন্ন হয়েছে।")).toBeVisible();
    await expect(card(page, "E2E-B-1")).toContainText("🔴 OCCUPIED");

    await card(page, "E2E-B-1").getByText("Sharmin Akter").click();
    const panel = page.getByRole("dialog", { name: "E2E-B-1 OCCUPIED (ভর্তি রোগী)" });
    await expect(panel.getByText("P-E2E-0201")).toBeVisible();
    await panel.getByRole("button", { name: "বেড পরিবর্তন (Transfer)" }).click();
    const transfer = page.getByRole("dialog", { name: "বেড / কেবিন স্থানান্তর (Bed Transfer)" });
    await expect(transfer.getByRole("option", { name: /^E2E-B-2 — E2E Medicine Ward \(৳\s?1,000\/দিন\)$/ })).toBeAttached();
    await transfer.getByLabel("খালি ওয়ার্ড বেড নির্বাচন করুন (Select Vacant Bed) *").selectOption(destination);
    await transfer.getByRole("button", { name: "স্থানান্তর নিশ্চিত করুন (Confirm Transfer)" }).click();
    await expect(page.getByText("রোগী Sharmin Akter সফলভাবে নতুন বেডে স্থানান্তর করা হয়েছে।")).toBeVisible();
    await expect(card(page, "E2E-B-2")).toContainText("Sharmin Akter");
    await expect(card(page, "E2E-B-1")).toContainText("🟡 CLEANING");

    await card(page, "E2E-B-1").getByRole("button", { name: /E2E-B-1/ }).click();
    const housekeeping = page.getByRole("dialog", { name: "হাউসকিপিং ও স্যানিটাইজেশন কন্ট্রোলার" });
    await housekeeping.getByRole("button", { name: "জীবাণুমুক্তকরণ সম্পন্ন → প্রস্তুত (Mark as VACANT)" }).click();
    await expect(page.getByText("বেড E2E-B-1 পরিষ্কার সম্পন্ন ও প্রস্তুত (VACANT) করা হয়েছে।")).toBeVisible();
    await expect(card(page, "E2E-B-1")).toContainText("🟢 VACANT");

    const stays = sql(
      "SELECT string_agg(b.bed_number || ':' || a.status || ':' || a.daily_charge, ',' ORDER BY a.assigned_at) " +
        "FROM bed_assignments a JOIN beds b ON b.id = a.bed_id JOIN patients p ON p.id = a.patient_id WHERE p.organization_id = :'org' AND p.patient_code = 'P-E2E-0201'",
      { org: ORG },
    );
    expect(stays).toBe("E2E-B-1:TRANSFERRED:900.00,E2E-B-2:ACTIVE:1000.00");
  });
});
