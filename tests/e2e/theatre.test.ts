import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its theatre, surgeon and visit are the only ones the roster shows.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Theatre tests");
});

test.describe("operating theatre", () => {
  test("theatre staff book a slot, start the surgery and complete it", async ({ page }) => {
    const staff = createAccount("super_admin", { organization: ORG });
    sql("INSERT INTO ot_rooms (organization_id, room_number, room_name) VALUES (:'org', 'OT-7', 'E2E Laparoscopy Suite')", { org: ORG });
    sql(
      "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) VALUES (:'org', 'Dr. Kamal Uddin', 'General Surgery', 'E2E-77')",
      { org: ORG },
    );
    const patient = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) " +
        "VALUES (:'org', 'P-E2E-0701', 'Selina Parvin', 'FEMALE', '01711000701', '01711000701') RETURNING id",
      { org: ORG },
    );
    sql("INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) VALUES (:'org', :'patient', 'IPD-E2E-0701', 'IPD')", {
      org: ORG,
      patient,
    });
    await page.goto("/login?redirectTo=%2Fapp%2Fot");
    await signIn(page, staff.email, staff.password);
    await page.waitForURL("**/app/ot");
    await expect(page.getByRole("heading", { name: "Operation Theater (OT) Management" })).toBeVisible();
    await expect(page.getByText("No surgical procedures currently scheduled in the OT roster.")).toBeVisible();

    await page.getByRole("button", { name: "Book Surgery / OT Slot" }).click();
    const dialog = page.getByRole("dialog", { name: "Schedule Surgical Procedure" });
    await expect(dialog.getByLabel("Patient / IPD Visit *")).toContainText("Selina Parvin (P-E2E-0701) — Visit: IPD-E2E-0701 [IPD]");
    await dialog.getByLabel("Procedure Name *").fill("Laparoscopic Appendectomy");
    await dialog.getByLabel("Date").fill("2030-01-05");
    await dialog.getByRole("button", { name: "Confirm OT Booking" }).click();
    await expect(page.getByText("Surgical procedure scheduled successfully!")).toBeVisible();

    const card = page.locator('article[data-booking="Laparoscopic Appendectomy"]');
    await expect(card).toContainText("05 Jan 2030, 09:00 AM – 11:30 AM");
    await card.getByRole("button", { name: "Start Surgery" }).click();
    await expect(page.getByText("Surgical status updated to IN_SURGERY.")).toBeVisible();
    await expect(page.locator('article[data-room="OT-7"]')).toContainText("IN_SURGERY");
    await card.getByRole("button", { name: "Mark Completed (Post-Op)" }).click();
    await expect(page.getByText("Surgical status updated to COMPLETED.")).toBeVisible();
    await expect(page.locator('article[data-room="OT-7"]')).toContainText("STERILIZING");

    expect(sql("SELECT status || ' ' || scheduled_start AT TIME ZONE 'UTC' FROM ot_bookings WHERE organization_id = :'org'", { org: ORG })).toBe(
      "COMPLETED 2030-01-05 03:00:00",
    );
  });
});
