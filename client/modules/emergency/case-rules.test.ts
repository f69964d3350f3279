import { describe, expect, it } from "vitest";
import { caseCard, otLink, zoneCounts } from "./case-rules";
import type { EmergencyVisit } from "./types";

const visit = (over: Partial<EmergencyVisit>): EmergencyVisit => ({
  id: "v1",
  patient_id: "p1",
  visit_number: "ER-261215-0001",
  triage_priority: "GREEN",
  priority: "NORMAL",
  chief_complaint: "Sprain",
  doctor_id: null,
  admitted_at: "2026-12-15T04:05:00Z",
  created_at: "2026-12-15T04:05:00Z",
  patients: { id: "p1", full_name: "Rafiq", age_years: 34, patient_code: "TMP-261215-0001" },
  ...over,
});

describe("emergency case cards", () => {
  it("fills what the visit leaves empty, an uncoloured case counting as RED", () => {
    const c = caseCard(
      visit({ triage_priority: null, chief_complaint: null, patients: { id: "p1", full_name: null, age_years: null, patient_code: "x" } }),
    );
    expect([c.severity, c.condition, c.name, c.age, c.assignedDoctor]).toEqual([
      "RED",
      "Casualty Admission",
      "Unknown Patient",
      "Unspecified",
      "Emergency On-Duty Officer",
    ]);
    expect(caseCard(visit({})).time).toBe("10:05 AM");
  });

  it("counts each zone and links the theatre to the visit", () => {
    const cards = [visit({}), visit({ id: "v2", triage_priority: "RED" }), visit({ id: "v3", triage_priority: null })].map(caseCard);
    expect(zoneCounts(cards)).toEqual({ red: 2, yellow: 0, green: 1 });
    expect(otLink(cards[0]!)).toBe("/app/ot?patientCode=ER-261215-0001&visitId=v1&emergency=true");
  });
});
