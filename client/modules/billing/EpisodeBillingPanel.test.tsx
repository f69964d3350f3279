import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { episodeLine, episodeOverview } from "./testing/episode-fixtures";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, callsOf, ok } = await import("../../core/testing/scripted-actions");
const { EpisodeBillingPanel } = await import("./EpisodeBillingPanel");

const line = (reference_id: string, item_name: string, total_price: number, custom = false) =>
  episodeLine(reference_id, total_price, {
    item_name,
    ...(custom ? { charge_id: "c1", is_custom_charge: true, service_category: "NURSING" } : {}),
  });

const overview = episodeOverview([line("BED:a1:2026-03-01", "Bed FW-204", 6000), line("CHARGE:c1", "Nursing Care", 4000, true)], {
  episodeId: "e1",
  episodeNumber: "EPI-2026-0009",
  patient: { id: "p1", full_name: "Rokeya Begum", patient_code: "VH-P-9", registration_serial: "REG-9", gender: "FEMALE", phone: "01711000301" },
  primaryVisitId: "v1",
  admissionDiscountAmount: 500,
  admissionDiscountReason: "Staff family",
});

const net = () => screen.getByText("Net Payable Amount").parentElement!;
// The printable statement repeats the lines outside the dialog.
const inPanel = async () => within(await screen.findByRole("dialog", { name: /Patient Episode Billing/ }));

beforeEach(() =>
  answerWith({
    getEpisodeBillingPreviewAction: () => ok(overview),
    searchReferralAgentsAction: () => ok([]),
  }),
);
afterEach(cleanup);

describe("EpisodeBillingPanel", () => {
  it("nets exclusions, the admission discount and a concession, and refuses a settlement with nothing included", async () => {
    render(<EpisodeBillingPanel patientId="VH-P-9" defaultOpen />);
    await (await inPanel()).findByText("Bed FW-204");
    expect(within(net()).getByText(/^৳\s?9,500$/)).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Exclude from this bill (Temporary)" }));
    expect(screen.getByText('Excluded "Bed FW-204" from bill.')).toBeTruthy();
    expect(screen.getByText("Excluded / Waived Services (1)")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Concession (BDT)"), { target: { value: "200" } });
    expect(within(net()).getByText(/^৳\s?3,300$/)).toBeTruthy();

    answerWith({
      getEpisodeBillingPreviewAction: () => ok({ ...overview, lines: [overview.lines[0]] }),
      searchReferralAgentsAction: () => ok([]),
      prepareEpisodeSettlementAction: () =>
        ok({ invoiceId: "i1", invoiceNumber: "INV-2026-0042", grandTotal: 3300, paidAmount: 0, dueAmount: 3300, status: "UNPAID" }),
    });
    fireEvent.click(screen.getByRole("button", { name: "Generate Final Invoice" }));
    expect(await screen.findByText("Final settlement invoice generated: INV-2026-0042")).toBeTruthy();
    expect(callsOf("prepareEpisodeSettlementAction")[0]).toMatchObject({
      patientId: "p1",
      episodeId: "e1",
      discountAmount: 700,
      excludedReferenceIds: ["BED:a1:2026-03-01"],
      initialPaymentAmount: 0,
      paymentMethod: "CASH",
    });
    expect((screen.getByLabelText("Payment Amount (BDT)") as HTMLInputElement).value).toBe("3300");
    expect(screen.getByText("Settlement Payment Outstanding")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Authorize Discharge & Release Bed" }) as HTMLButtonElement).disabled).toBe(true);

    // The reload emptied the exclusions; excluding the one line left disables the settlement.
    await (await inPanel()).findByText("Bed FW-204");
    fireEvent.click(screen.getByRole("button", { name: "Exclude from this bill (Temporary)" }));
    expect(screen.getByText("All accrued charges have been excluded / waived from this bill. Restore items below or add an extra service.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Generate Final Invoice" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("waives a line at its own total only with a reason of three characters", async () => {
    answerWith({
      getEpisodeBillingPreviewAction: () => ok(overview),
      searchReferralAgentsAction: () => ok([]),
      waiveEpisodeServiceAction: () => ok({ waiverId: "w1" }),
    });
    render(<EpisodeBillingPanel patientId="p1" defaultOpen />);
    await (await inPanel()).findByText("Bed FW-204");
    fireEvent.click(screen.getByRole("button", { name: "Permanently Waive Charge (Audited)" }));
    const dialog = screen.getByRole("dialog", { name: "Permanently Waive Charge (Audited)" });
    const confirm = within(dialog).getByRole("button", { name: "Confirm Permanent Waiver" }) as HTMLButtonElement;
    fireEvent.change(within(dialog).getByLabelText(/Mandatory Justification/), { target: { value: " ab " } });
    expect(confirm.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText(/Mandatory Justification/), { target: { value: "Goodwill" } });
    fireEvent.click(confirm);
    await waitFor(() => expect(callsOf("waiveEpisodeServiceAction")).toHaveLength(1));
    expect(callsOf("waiveEpisodeServiceAction")[0]).toMatchObject({ referenceId: "BED:a1:2026-03-01", waivedAmount: 6000, waiverReason: "Goodwill" });
    expect(await screen.findByText('Service "Bed FW-204" permanently waived and recorded in audit ledger.')).toBeTruthy();
  });
});
