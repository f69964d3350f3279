// @vitest-environment node
import { describe, expect, it } from "vitest";
import { cardsFor, sectionState, tabCardsFor, type PatientRecordCard } from "./record-cards";

const card = (section: string, order: number, views: PatientRecordCard["views"] = ["patient360"]): PatientRecordCard => ({
  section,
  views,
  order,
  label: () => section,
  render: () => null,
});

describe("patient record cards", () => {
  const answer = { invoices: [], prescriptions: null, labOrders: null, restrictedSections: ["prescriptions"], unavailableSections: ["labOrders"] };

  it.each([
    ["invoices", "shown"],
    ["prescriptions", "restricted"],
    ["labOrders", "unavailable"],
    ["admissions", "absent"],
  ])("the section %s is %s", (section, kind) => expect(sectionState(answer, section).kind).toBe(kind));

  it("offers the cards of a view whose section the service answered, in their order", () => {
    const all = [card("prescriptions", 70), card("invoices", 40), card("admissions", 10), card("labOrders", 50, ["dossier"])];
    expect(cardsFor(all, "patient360", answer).map((c) => c.section)).toEqual(["invoices", "prescriptions"]);
    expect(cardsFor(all, "dossier", answer).map((c) => c.section)).toEqual(["labOrders"]);
  });

  it("leaves a restricted section out of a page's tabs but keeps an unavailable one", () => {
    const all = [card("prescriptions", 70, ["directory"]), card("invoices", 40, ["directory"]), card("labOrders", 50, ["directory"])];
    expect(tabCardsFor(all, "directory", answer).map((c) => c.section)).toEqual(["invoices", "labOrders"]);
  });
});
