import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DiagnosticCategory, DiagnosticTest } from "../diagnostics/types";
import type { HospitalServiceTariff } from "./types";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, calls, callsOf, handlers, ok } = await import("../../core/testing/scripted-actions");
const { HospitalServiceTariffManager } = await import("./HospitalServiceTariffManager");
const { TestTariffManager } = await import("../diagnostics/TestTariffManager");
const { TariffSettingsTab } = await import("./TariffSettingsTab");

const toastText = () => document.querySelector(".vh-toast-message")?.textContent ?? null;

beforeEach(() => {
  calls.length = 0;
  answerWith({});
});
afterEach(cleanup);

const tariff = (id: string, service_name: string, category: string, price: number, is_active = true): HospitalServiceTariff => ({
  id,
  organization_id: "org",
  service_code: `SRV-${id}`,
  service_name,
  category,
  price,
  unit: null,
  description: id === "t1" ? "Ventilator facility" : null,
  is_active,
});

describe("HospitalServiceTariffManager", () => {
  let stored: HospitalServiceTariff[];
  beforeEach(() => {
    stored = [tariff("t1", "ICU Bed Charge (Daily)", "CRITICAL_CARE", 8000), tariff("t2", "Laundry", "LAUNDRY", 1250.5, false)];
    handlers.getHospitalServiceTariffsAction = () => ok({ tariffs: stored });
    handlers.saveHospitalServiceTariffAction = (a) => {
      stored = [...stored, tariff("t3", String(a.serviceName), String(a.category), Number(a.price))];
      return ok({ tariff: stored.at(-1) });
    };
  });

  it("lists the tariffs with their labels, prices and units, and filters on each keystroke", async () => {
    render(<HospitalServiceTariffManager />);
    const row = (await screen.findByText("ICU Bed Charge (Daily)")).closest("tr")!;
    expect(within(row).getByText("ICU / CCU Critical Care")).toBeTruthy();
    expect(within(row).getByText("৳8,000.00")).toBeTruthy();
    expect(within(row).getByText("Per Service")).toBeTruthy();
    expect(within(row).getByText("Ventilator facility")).toBeTruthy();
    const laundry = screen.getByText("Laundry").closest("tr")!;
    expect(within(laundry).getByText("Miscellaneous Services")).toBeTruthy();
    expect(within(laundry).getByText("৳1,250.50")).toBeTruthy();
    expect(screen.getByRole("option", { name: "All Categories (2)" })).toBeTruthy();

    fireEvent.change(screen.getByPlaceholderText("Search service name, code..."), { target: { value: "ventil" } });
    expect(screen.queryByText("Laundry")).toBeNull();
    fireEvent.change(screen.getByLabelText("Status filter"), { target: { value: "INACTIVE" } });
    expect(screen.getByText("No hospital service tariffs found matching your criteria.")).toBeTruthy();
    expect(callsOf("getHospitalServiceTariffsAction")).toHaveLength(1);
  });

  it("refuses a blank name, then saves a new tariff active, reloads and tells its caller", async () => {
    const onTariffChanged = vi.fn();
    render(<HospitalServiceTariffManager onTariffChanged={onTariffChanged} />);
    await screen.findByText("Laundry");
    fireEvent.click(screen.getByRole("button", { name: "Add Service Tariff" }));
    const dialog = screen.getByRole("dialog", { name: "Add Hospital Service Tariff" });
    fireEvent.change(within(dialog).getByLabelText(/Price \(BDT ৳\)/), { target: { value: "150" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Tariff" }));
    expect(toastText()).toBe("Service name is required.");
    expect(callsOf("saveHospitalServiceTariffAction")).toHaveLength(0);

    fireEvent.change(within(dialog).getByLabelText(/Service Name/), { target: { value: "Nebulization" } });
    fireEvent.change(within(dialog).getByLabelText("Category"), { target: { value: "PROCEDURE" } });
    fireEvent.change(within(dialog).getByLabelText("Service Code (Optional)"), { target: { value: "srv-neb" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Tariff" }));
    await screen.findByText("Hospital service tariff added successfully.");
    expect(callsOf("saveHospitalServiceTariffAction")[0]).toMatchObject({
      serviceName: "Nebulization",
      category: "PROCEDURE",
      price: 150,
      serviceCode: "SRV-NEB",
      unit: "Per Service",
      isActive: true,
      requestId: expect.stringMatching(/^[0-9a-f-]{36}$/),
    });
    await screen.findByText("Nebulization");
    expect(callsOf("getHospitalServiceTariffsAction")).toHaveLength(2);
    expect(onTariffChanged).toHaveBeenCalledOnce();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("toggles a status by saving the whole row, and shows the service's refusal", async () => {
    handlers.saveHospitalServiceTariffAction = () => ok({ tariff: null });
    render(<HospitalServiceTariffManager />);
    fireEvent.click(within((await screen.findByText("ICU Bed Charge (Daily)")).closest("tr")!).getByRole("button", { name: "Active" }));
    await waitFor(() => expect(toastText()).toBe("Tariff marked as inactive."));
    expect(callsOf("saveHospitalServiceTariffAction")[0]).toEqual({
      id: "t1",
      serviceCode: "SRV-t1",
      serviceName: "ICU Bed Charge (Daily)",
      category: "CRITICAL_CARE",
      price: 8000,
      unit: "",
      description: "Ventilator facility",
      isActive: false,
    });

    handlers.saveHospitalServiceTariffAction = () => ({ success: false, error: "403 Forbidden: Missing required permission [billing.manage]" });
    fireEvent.click(within(screen.getByText("Laundry").closest("tr")!).getByRole("button", { name: "Inactive" }));
    await waitFor(() => expect(toastText()).toBe("403 Forbidden: Missing required permission [billing.manage]"));
  });

  it("edits under the stored code and keeps the list when a reload fails", async () => {
    render(<HospitalServiceTariffManager />);
    fireEvent.click(await screen.findByRole("button", { name: "Edit ICU Bed Charge (Daily)" }));
    const dialog = screen.getByRole("dialog", { name: "Edit Service Tariff: SRV-t1" });
    expect(within(dialog).queryByLabelText("Service Code (Optional)")).toBeNull();
    fireEvent.change(within(dialog).getByLabelText(/Price \(BDT ৳\)/), { target: { value: "-5" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Update Tariff" }));
    expect(toastText()).toBe("Please enter a valid price (>= 0).");
    fireEvent.change(within(dialog).getByLabelText(/Price \(BDT ৳\)/), { target: { value: "8500" } });
    fireEvent.change(within(dialog).getByLabelText("Active Status"), { target: { value: "false" } });
    handlers.getHospitalServiceTariffsAction = () => ({ success: false, error: "Database unavailable" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Update Tariff" }));
    await waitFor(() => expect(toastText()).toBe("Database unavailable"));
    expect(callsOf("saveHospitalServiceTariffAction")[0]).toMatchObject({ id: "t1", serviceCode: "SRV-t1", price: 8500, isActive: false });
    expect(screen.getByText("ICU Bed Charge (Daily)")).toBeTruthy();
  });
});

const dxTest = (id: string, test_name: string, category_name: string, price: number, is_active = true): DiagnosticTest => ({
  id,
  test_name,
  test_code: `LAB_${id.toUpperCase()}`,
  category_id: null,
  category_name,
  specimen_type: "Blood",
  price,
  delivery_turnaround_hours: 2,
  has_numerical_parameters: true,
  is_active,
});
const categories: DiagnosticCategory[] = [
  { id: "c-bio", category_name: "Biochemistry (বায়োকেমিস্ট্রি টেস্ট)", category_code: "BIOCHEM" },
  { id: "c-hema", category_name: "Hematological Tests", category_code: "HEMA" },
];

describe("TestTariffManager", () => {
  beforeEach(() => {
    handlers.getAllDiagnosticTestsAction = () =>
      ok({
        tests: [dxTest("cbc", "CBC With ESR", "Hematological Tests", 400), dxTest("fbs", "FBS", "Biochemistry (বায়োকেমিস্ট্রি টেস্ট)", 201), dxTest("old", "Old Panel", "Hematological Tests", 900, false)],
        categories,
      });
    handlers.updateDiagnosticTestAction = (a) => ok({ id: a.id, price: a.price });
  });

  const summary = (label: string) => screen.getByText(label).parentElement!.querySelector("strong")!.textContent;
  const rowOf = (name: string) => screen.getByText(name).closest("tr")!;

  it("sums up the schedule and filters it in memory", async () => {
    render(<TestTariffManager />);
    await screen.findByText("CBC With ESR");
    expect(summary("মোট টেস্ট ও সার্ভিস")).toBe("3 টি");
    expect(summary("সক্রিয় টেস্ট (Active)")).toBe("2");
    expect(summary("গড় টেস্ট ফি")).toBe("৳ 301");
    expect(summary("ডিপার্টমেন্ট / ক্যাটাগরি")).toBe("2");
    expect(rowOf("Old Panel").className).toBe("vh-row-dimmed");
    expect(within(rowOf("CBC With ESR")).getByText("৳ 400.00")).toBeTruthy();
    expect(within(rowOf("CBC With ESR")).getByText("2 ঘণ্টা")).toBeTruthy();

    fireEvent.change(screen.getByLabelText("ক্যাটাগরি ফিল্টার"), { target: { value: "Hematological Tests" } });
    fireEvent.change(screen.getByLabelText("স্ট্যাটাস ফিল্টার"), { target: { value: "ACTIVE" } });
    expect(screen.queryByText("Old Panel")).toBeNull();
    expect(screen.queryByText("FBS")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText("টেস্টের নাম, কোড বা ক্যাটাগরি দিয়ে খুঁজুন..."), { target: { value: "zzz" } });
    expect(screen.getByText("কোনো টেস্ট পাওয়া যায়নি")).toBeTruthy();
  });

  it("adds a test at the top without reloading, sending what the form holds", async () => {
    const onCatalogChanged = vi.fn();
    handlers.createDiagnosticTestAction = (a) => ok({ test: { ...dxTest("new", String(a.test_name), String(a.category_name), Number(a.price)), test_code: "SERUMZINC_0A0B0C" } });
    render(<TestTariffManager onCatalogChanged={onCatalogChanged} />);
    await screen.findByText("CBC With ESR");
    fireEvent.click(screen.getByRole("button", { name: "নতুন টেস্ট / সার্ভিস যোগ করুন" }));
    const dialog = screen.getByRole("dialog", { name: "নতুন টেস্ট / সার্ভিস যুক্ত করুন" });
    fireEvent.change(within(dialog).getByLabelText(/টেস্টের নাম \(Test Name\)/), { target: { value: " Serum Zinc " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "সংরক্ষণ করুন" }));
    expect(toastText()).toBe("টেস্টের নাম এবং মূল্য দেওয়া আবশ্যক");
    fireEvent.change(within(dialog).getByLabelText(/নির্ধারিত ফি/), { target: { value: "-1" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "সংরক্ষণ করুন" }));
    expect(toastText()).toBe("সঠিক মূল্য দিন (Price must be >= 0)");
    fireEvent.change(within(dialog).getByLabelText(/নির্ধারিত ফি/), { target: { value: "900" } });
    fireEvent.change(within(dialog).getByLabelText("সময় (ঘণ্টা)"), { target: { value: "" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "সংরক্ষণ করুন" }));

    await screen.findByText('"Serum Zinc" টেস্টটি সফলভাবে যোগ করা হয়েছে! (৳ 900)');
    const sent = callsOf("createDiagnosticTestAction")[0]!;
    expect(sent).toMatchObject({
      test_name: "Serum Zinc",
      category_id: "c-bio",
      category_name: "Biochemistry (বায়োকেমিস্ট্রি টেস্ট)",
      specimen_type: "Blood",
      price: 900,
      delivery_turnaround_hours: 2,
    });
    expect("test_code" in sent).toBe(false);
    expect(screen.getAllByRole("row")[1]!.textContent).toContain("Serum Zinc");
    expect(summary("মোট টেস্ট ও সার্ভিস")).toBe("4 টি");
    expect(callsOf("getAllDiagnosticTestsAction")).toHaveLength(1);
    expect(onCatalogChanged).toHaveBeenCalledOnce();
  });

  it("edits a price, toggles and deactivates by patching the row", async () => {
    render(<TestTariffManager />);
    await screen.findByText("FBS");
    fireEvent.click(screen.getByRole("button", { name: "মূল্য ও তথ্য পরিবর্তন করুন: FBS" }));
    const dialog = screen.getByRole("dialog", { name: "মূল্য ও টেস্টের তথ্য পরিবর্তন করুন" });
    fireEvent.change(within(dialog).getByLabelText(/নির্ধারিত ফি/), { target: { value: "250" } });
    fireEvent.change(within(dialog).getByLabelText(/ডেলিভারি সময়/), { target: { value: "3" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "আপডেট সংরক্ষণ করুন" }));
    await screen.findByText("ফি আপডেট সম্পন্ন: ৳ 250");
    expect(callsOf("updateDiagnosticTestAction")[0]).toEqual({ id: "fbs", test_name: "FBS", price: 250, delivery_turnaround_hours: 3, is_active: true });
    expect(within(rowOf("FBS")).getByText("৳ 250.00")).toBeTruthy();
    expect(within(rowOf("FBS")).getByText("3 ঘণ্টা")).toBeTruthy();

    fireEvent.click(within(rowOf("Old Panel")).getByTitle("ক্লিক করে স্ট্যাটাস পরিবর্তন করুন"));
    await screen.findByText("টেস্টটি সক্রিয় (Active) করা হয়েছে");
    expect(callsOf("updateDiagnosticTestAction")[1]).toEqual({ id: "old", price: 900, is_active: true });
    expect(rowOf("Old Panel").hasAttribute("class")).toBe(false);

    handlers.deleteDiagnosticTestAction = () => ok(null);
    fireEvent.click(screen.getByRole("button", { name: "মুছে ফেলুন: CBC With ESR" }));
    const confirm = screen.getByRole("alertdialog");
    expect(confirm.textContent).toContain("CBC With ESR নিষ্ক্রিয় করলে নতুন কোনো বিলিং বা ওপিডি অর্ডারে এই টেস্টটি আর আসবে না।");
    fireEvent.click(within(confirm).getByRole("button", { name: "হ্যাঁ, নিশ্চিত করুন" }));
    await screen.findByText('"CBC With ESR" সফলভাবে মুছে ফেলা/নিষ্ক্রিয় করা হয়েছে');
    expect(callsOf("deleteDiagnosticTestAction")).toEqual([{ id: "cbc" }]);
    expect(rowOf("CBC With ESR").className).toBe("vh-row-dimmed");
    expect(within(rowOf("CBC With ESR")).getByText("নিষ্ক্রিয়")).toBeTruthy();
    expect(callsOf("getAllDiagnosticTestsAction")).toHaveLength(1);
  });

  it("a refused status toggle changes nothing and says nothing", async () => {
    handlers.updateDiagnosticTestAction = () => ({ success: false, error: "Diagnostic test not found." });
    render(<TestTariffManager />);
    await screen.findByText("FBS");
    fireEvent.click(within(rowOf("FBS")).getByTitle("ক্লিক করে স্ট্যাটাস পরিবর্তন করুন"));
    await waitFor(() => expect(callsOf("updateDiagnosticTestAction")).toHaveLength(1));
    expect(toastText()).toBeNull();
    expect(within(rowOf("FBS")).getByText("সক্রিয়")).toBeTruthy();
  });
});

describe("the settings tab", () => {
  it("opens on hospital services and switches to the test fee schedule", async () => {
    handlers.getHospitalServiceTariffsAction = () => ok({ tariffs: [] });
    handlers.getAllDiagnosticTestsAction = () => ok({ tests: [], categories });
    render(<TariffSettingsTab />);
    expect(screen.getByRole("tab", { name: "Hospital Services Tariff (OPD / IPD / ICU / OT)" }).getAttribute("aria-selected")).toBe("true");
    await screen.findByText("No hospital service tariffs found matching your criteria.");
    fireEvent.click(screen.getByRole("tab", { name: "Diagnostic Pathology & Lab Tests" }));
    await screen.findByText("কোনো টেস্ট পাওয়া যায়নি");
  });
});
