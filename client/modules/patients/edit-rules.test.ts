import { describe, expect, it } from "vitest";
import { buildUpdateArgs, editFormFrom, validateEdit } from "./edit-rules";
import type { PatientRow } from "./types";

const row = {
  id: "p-1",
  patient_code: "P-2026-0001",
  full_name: "Md. Rahim Uddin",
  phone: "01712345678",
  gender: null,
  blood_group: "",
  marital_status: null,
  emergency_contact_relation: null,
  nid_or_birth_cert: "1990-123-456",
  age: 40,
} as unknown as PatientRow;

describe("the edit dialog", () => {
  it("fills from the row with the dialog's defaults", () => {
    expect(editFormFrom(row)).toMatchObject({
      gender: "MALE",
      bloodGroup: "UNKNOWN",
      maritalStatus: "SINGLE",
      emergencyRelation: "Guardian",
      nid: "1990-123-456",
      age: "40",
    });
  });

  it("checks name, phone and identity number before saving", () => {
    const form = editFormFrom(row);
    const cases: [Partial<typeof form>, string | null][] = [
      [{ fullName: "R" }, "রোগীর পূর্ণ নাম আবশ্যক (কমপক্ষে ২ অক্ষর)। Full name is required (min 2 characters)."],
      [{ phone: "01212345678" }, "১১ ডিজিটের সঠিক বাংলাদেশী মোবাইল নম্বর দিন (013/014/015/016/017/018/019)। A valid 11-digit BD mobile number is required."],
      [{ nid: "1234-5678-9012" }, "জাতীয় পরিচয়পত্র / জন্ম নিবন্ধন নম্বরটি সঠিক নয় (১০, ১৩ বা ১৭ ডিজিট হতে হবে)। Invalid NID/BRN length."],
      [{ nid: "1234 5678 90123" }, null],
      [{ nid: "" }, null],
    ];
    for (const [patch, want] of cases) expect(validateEdit({ ...form, ...patch })?.message ?? null).toBe(want);
  });

  it("sends trimmed fields and leaves empty ones out", () => {
    const args = buildUpdateArgs("p-1", { ...editFormFrom(row), fullName: " Rahim ", occupation: "  ", age: "41" });
    expect(args).toMatchObject({ patientId: "p-1", fullName: "Rahim", age: 41 });
    expect(args).not.toHaveProperty("occupation");
    expect(buildUpdateArgs("p-1", { ...editFormFrom(row), age: "4.5" })).not.toHaveProperty("age");
  });
});
