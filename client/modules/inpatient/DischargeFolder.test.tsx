import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Inpatient } from "../ipd/types";
import { folderFromSummary } from "./discharge-folder-data";
import { DischargeFolder } from "./DischargeFolder";

afterEach(cleanup);

const stay = {
  id: "v1",
  visit_number: "IPD-9",
  patient_name: "Rokeya Begum",
  patient_code: "VH-9",
  gender: "FEMALE",
  age: null,
  address: "Village A, Post B",
  guardian_name: null,
  bed_number: "MW-2",
  ward_name: "Female Ward",
  admitted_at: "2026-09-01T18:15:00Z",
  doctor_name: "Dr. Rahman",
  provisional_diagnosis: "Dengue fever",
} as Inpatient;

describe("DischargeFolder", () => {
  it("shows all four pages by default, one page per tab, and marks a draft", () => {
    const onClose = vi.fn();
    render(<DischargeFolder folder={folderFromSummary(stay, null, new Date("2026-09-03T04:00:00Z"))} onClose={onClose} />);
    const folder = screen.getByRole("dialog", { name: "Discharge Certificate Folder" });
    expect(within(folder).getByText(/4-Part Discharge Certificate Folder — IPD-9/)).toBeTruthy();
    const pages = () => within(folder).getAllByRole("region").map((r) => r.getAttribute("aria-label"));
    expect(pages()).toEqual(["Page 1: Discharge Certificate", "Page 2: Summary & OT", "Page 3: Rx Treatment", "Page 4: উপদেশ ও সেবা সমূহ"]);
    expect(within(folder).getAllByText("DRAFT")).toHaveLength(4);
    expect(within(folder).getAllByText("VELMORA HOSPITAL AND DIAGNOSTIC • 24/7 EMERGENCY & INDOOR CARE")).toHaveLength(4);

    const page1 = within(folder).getByRole("region", { name: "Page 1: Discharge Certificate" });
    expect(within(page1).getByText("Female Ward - #MW-2")).toBeTruthy();
    expect(within(page1).getByText("ROKEYA BEGUM")).toBeTruthy();
    expect(within(page1).getByText("12:15 AM")).toBeTruthy();
    expect(within(page1).getByText("Dr. Rahman (Attending Consultant) [BMDC: A-XXXXX]")).toBeTruthy();
    expect(within(page1).getByText("Admission Ref: IPD-9")).toBeTruthy();
    expect(page1.querySelector(".dcf-barcode svg")).toBeTruthy();

    fireEvent.click(within(folder).getByRole("tab", { name: "Page 4: উপদেশ ও সেবা সমূহ" }));
    expect(pages()).toEqual(["Page 4: উপদেশ ও সেবা সমূহ"]);
    expect(within(folder).getByText("১৫ দিন")).toBeTruthy();
    expect(within(folder).getByText("১ মাস দিন")).toBeTruthy();

    fireEvent.click(within(folder).getByRole("tab", { name: "Page 3: Rx Treatment" }));
    expect(within(folder).getByText("Tab. Cefuroxime (500mg)")).toBeTruthy();
    expect(within(folder).getAllByRole("row")).toHaveLength(1 + 7);

    fireEvent.click(screen.getByTitle("Close Certificate"));
    expect(onClose).toHaveBeenCalled();
  });

  it("hides the console from print only while it is open", () => {
    const { unmount } = render(<DischargeFolder folder={folderFromSummary(stay, null, new Date())} onClose={() => {}} />);
    expect(document.body.classList.contains("dcf-open")).toBe(true);
    unmount();
    expect(document.body.classList.contains("dcf-open")).toBe(false);
  });
});
