import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

test.describe("patient registry", () => {
  test("the front desk registers a new patient with an OPD visit and finds the patient in the directory", async ({ page }) => {
    // An organisation of this file's own: its intake lists exactly the doctor made here.
    const org = newOrganization("Patient registry tests");
    const desk = createAccount("receptionist", { organization: org });
    sql("INSERT INTO departments (organization_id, name) VALUES (:'org', 'Medicine')", { org });
    sql(
      "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, opd_fee) " +
        "VALUES (:'org', 'Dr. Ayesha Rahman', 'Medicine', 'A-77001', 500)",
      { org },
    );

    await page.goto("/login?redirectTo=%2Fapp%2Fpatients");
    await signIn(page, desk.email, desk.password);
    await page.waitForURL("**/app/patients");
    await expect(page.getByRole("heading", { name: "Patient 360° Management" })).toBeVisible();

    await page.getByRole("button", { name: "Register New Patient" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel(/পূর্ণ নাম/).fill("Nusrat Jahan");
    await dialog.getByLabel(/Primary phone/).fill("+880 1912-345678");
    await dialog.getByLabel(/লিঙ্গ/).selectOption("FEMALE");
    await dialog.getByRole("button", { name: /OPD Consultation/ }).click();
    await expect(dialog.getByText("Fee 500 BDT")).toBeVisible();
    await dialog.getByLabel(/Chief complaint/).fill("Fever for three days");
    await dialog.getByRole("button", { name: "নিবন্ধন ও ভর্তি সম্পন্ন করুন (Register & Create Admissions)" }).click();

    const done = page.getByRole("dialog", { name: "নিবন্ধন ও ভর্তি সফল (Registration Complete)" });
    await expect(done).toBeVisible();
    await expect(done.getByText("OPD বহির্বিভাগ")).toBeVisible();
    const code = (await done.getByTestId("intake-patient-code").textContent())?.match(/P-\d{4}-\d{4,}/)?.[0];
    expect(code).toBeTruthy();
    await done.getByRole("button", { name: "সম্পন্ন ও বন্ধ করুন (Done & Close)" }).click();
    await expect(page.getByRole("option").first()).toContainText("Nusrat Jahan");

    // Found again from a fresh page by the phone as the desk types it.
    await page.reload();
    await page.getByLabel("Search patients").fill("01912345678");
    // The registry-wide search answers after the local filter: click only once the list settles.
    await expect(page.getByRole("option")).toHaveCount(1);
    // On the name: the row also carries its edit button.
    await page.getByRole("option", { name: /Nusrat Jahan/ }).getByText("Nusrat Jahan").click();
    await expect(page.getByText(/OPD Consultation \(OPD-\d{6}-\d{4}\)/)).toBeVisible();

    const visit = sql(
      "SELECT v.visit_type || ':' || d.full_name || ':' || v.chief_complaint FROM patient_visits v " +
        "JOIN patients p ON p.id = v.patient_id JOIN doctors d ON d.id = v.doctor_id WHERE p.patient_code = :'code' AND p.organization_id = :'org'",
      { code: code!, org },
    );
    expect(visit).toBe("OPD:Dr. Ayesha Rahman:Fever for three days");
  });
});
