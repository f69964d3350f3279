import { describe, expect, it } from "vitest";
import { admissionPayload, bedChanges, bedEditDraft, cabinChanges, cabinEditDraft, newBedPayload, newCabinPayload } from "./forms";
import { bed, cabin, ward } from "./test-fixtures";

describe("board forms", () => {
  it("sends a new unit with its defaults and refuses a blank number", () => {
    expect(newBedPayload({ number: "  ", wardId: "w", category: "General Bed", rate: "500" })).toEqual({
      error: "বেড নম্বর প্রদান করুন (যেমন: MW-105)",
    });
    const rates: [string, number][] = [["", 500], ["0", 500], ["abc", 500], ["750.5", 750.5]];
    for (const [rate, sent] of rates)
      expect(newBedPayload({ number: " MW-105 ", wardId: "", category: "Post-Op Bed", rate })).toEqual({
        bed_number: "MW-105",
        daily_rate: sent,
        bed_type: "Post-Op Bed",
      });
    expect(newCabinPayload({ number: "", type: "VIP_SUITE", floor: "", rate: "", amenities: "" })).toEqual({
      error: "কেবিন নম্বর প্রদান করুন (যেমন: CAB-505)",
    });
    expect(newCabinPayload({ number: "CAB-505", type: "VIP_SUITE", floor: " ", rate: "0", amenities: " TV " })).toEqual({
      cabin_number: "CAB-505",
      cabin_type: "VIP_SUITE",
      floor_number: "5th Floor",
      daily_rate: 2500,
      amenities: "TV",
    });
  });

  it("keeps an occupied unit's state out of an edit", () => {
    const general = ward("w", "General");
    const occupied = bed("MW-1", general, { status: "OCCUPIED", daily_rate: null });
    const draft = bedEditDraft(occupied);
    expect(draft).toMatchObject({ rate: "500", status: "VACANT", wardId: "w" });
    expect(bedChanges(occupied, { ...draft, rate: "" }, true)).toEqual({ bedId: "b-MW-1", bed_number: "MW-1", ward_id: "w", daily_rate: 500 });
    const cleaning = bed("MW-2", general, { status: "CLEANING" });
    expect(bedChanges(cleaning, bedEditDraft(cleaning), false)).toMatchObject({ status: "CLEANING" });
    expect(bedChanges(cleaning, { ...bedEditDraft(cleaning), number: " " }, false)).toEqual({ error: "বেড নম্বর প্রদান করুন" });

    const underRepair = cabin("CAB-1", { status: "MAINTENANCE", daily_rate: null });
    const cabinDraft = cabinEditDraft(underRepair);
    expect(cabinDraft).toMatchObject({ rate: "2500", status: "MAINTENANCE" });
    expect(cabinChanges(underRepair, { ...cabinDraft, rate: "" }, false)).toMatchObject({ daily_rate: 2500, status: "MAINTENANCE" });
    expect(cabinChanges(underRepair, cabinDraft, true)).not.toHaveProperty("status");
  });

  it("admits only a chosen patient, at 600 a day when no charge is typed", () => {
    const draft = { patientId: "", admissionType: "Emergency IPD", doctorName: " Dr. Karim ", reason: " Fever ", charge: "0" };
    expect(admissionPayload(draft, "r-1")).toEqual({ error: "অনুগ্রহ করে একজন রোগী নির্বাচন করুন" });
    expect(admissionPayload({ ...draft, patientId: "p-1" }, "r-1")).toEqual({
      patientId: "p-1",
      dailyCharge: 600,
      admissionType: "Emergency IPD",
      admissionReason: "Fever",
      doctorName: "Dr. Karim",
      requestId: "r-1",
    });
  });
});
