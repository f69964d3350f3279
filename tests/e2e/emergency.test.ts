import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its casualty cases are the only ones the page shows.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Emergency tests");
});

test.describe("emergency department", () => {
  test("casualty registers an unknown arrival, sends the case to admission and closes it", async ({ page }) => {
    const staff = createAccount("hospital_administrator", { organization: ORG });
    await page.goto("/login?redirectTo=%2Fapp%2Femergency");
    await signIn(page, staff.email, staff.password);
    await page.waitForURL("**/app/emergency");
    await expect(page.getByText("No active emergency triage patients in casualty at this moment.")).toBeVisible();

    await page.getByRole("button", { name: "Fast Emergency Triage Intake" }).click();
    const intake = page.getByRole("dialog", { name: "Rapid Emergency Casualty Registration" });
    await intake.getByRole("button", { name: "YELLOW (Urgent)" }).click();
    await intake.getByLabel("Chief Trauma / Emergency Complaint *").fill("Road traffic injury, left forearm");
    await intake.getByRole("button", { name: "Admit to Emergency Triage" }).click();
    await expect(page.getByText("Emergency casualty intake registered successfully!")).toBeVisible();

    const card = page.locator("article.er-card");
    await expect(card).toHaveCount(1);
    await expect(card.getByText("Priority: YELLOW")).toBeVisible();
    await expect(card.getByText("Road traffic injury, left forearm")).toBeVisible();
    await expect(page.locator(".er-yellow strong")).toHaveText("1 Patients");
    const patientId = sql(
      "SELECT p.id FROM patients p JOIN patient_visits v ON v.patient_id = p.id " +
        "WHERE v.organization_id = :'org' AND v.visit_type = 'EMERGENCY'",
      { org: ORG },
    );

    await card.getByRole("link", { name: "Transfer to ICU →" }).click();
    await page.waitForURL("**/app/ipd?**");
    const admit = page.getByRole("dialog", { name: "New IPD Admission" });
    await expect(admit.getByLabel("Patient Code or ID *")).toHaveValue(patientId);
    await admit.getByRole("button", { name: "Cancel" }).click();

    await page.goto("/app/emergency");
    await page.locator("article.er-card").getByRole("button", { name: "Close Case" }).click();
    const close = page.getByRole("dialog", { name: /Close Emergency Case/ });
    await close.getByLabel("Outcome (ফলাফল) *").selectOption("REFERRED_OUT");
    await close.getByRole("button", { name: "Close Case" }).click();
    await expect(page.getByText("No active emergency triage patients in casualty at this moment.")).toBeVisible();
    expect(
      sql(
        "SELECT status || ':' || disposition FROM patient_visits WHERE organization_id = :'org' AND visit_type = 'EMERGENCY'",
        { org: ORG },
      ),
    ).toBe("DISCHARGED:REFERRED_OUT");
  });
});
