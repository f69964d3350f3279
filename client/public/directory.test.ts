// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { PublicDepartment, PublicDoctor } from "./api";
import { departmentLabel, directoryParams, doctorInitials, filterDoctors } from "./directory";

const doctor = (over: Partial<PublicDoctor>): PublicDoctor => ({
  id: over.full_name ?? "x",
  full_name: "Dr. Test",
  degrees: "MBBS",
  designation: "Consultant",
  specialization: "Medicine",
  room_number: "101",
  opd_fee: 500,
  avatar_url: null,
  public_bio: null,
  department_name: "General Medicine",
  department_slug: null,
  schedules: [],
  visiting_hours_text: "Schedule on request",
  ...over,
});

const cardiologist = doctor({ full_name: "Dr. Mahbubul Alam", department_name: "Cardiology", department_slug: "cardiology", specialization: "Interventional Cardiology" });
const gynae = doctor({ full_name: "Dr. Nusrat Jahan", department_name: "Gynecology & Obstetrics", department_slug: "gynecology-obstetrics", degrees: "MBBS, FCPS (Gynae & Obs)" });
const noSlug = doctor({ full_name: "Dr. Rafiq Ahmed", department_name: "General Medicine", department_slug: null, room_number: "12B" });
const all = [cardiologist, gynae, noSlug];
const departments: PublicDepartment[] = [
  { id: "1", name: "Cardiology", slug: "cardiology", description: null },
  { id: "2", name: "Child Health", slug: "pediatrics", description: null },
];

describe("doctor initials", () => {
  it.each([
    ["Dr. Farhana Rahman", "FR"],
    ["Dr. Farhana Rahman Chowdhury", "FR"],
    ["DR Mahbub Alam", "MA"],
    ["Dr.", "DR"],
    ["Dr. Tanvir", "T"],
    ["Nusrat Jahan", "NJ"],
    ["ayesha", "AY"],
    ["   ", "DR"],
  ])("%j -> %j", (name, initials) => expect(doctorInitials(name)).toBe(initials));
});

describe("directory filter", () => {
  it.each([
    ["cardiology-heart-care matches the slug cardiology it contains", "", "cardiology-heart-care", [cardiologist]],
    ["the department's name, any case", "", "Cardiology", [cardiologist]],
    ["the name made into a slug", "", "gynecology_obstetrics", [gynae]],
    ["a doctor without a slug only under all", "", "general-medicine", [noSlug]],
    ["a doctor without a slug is not caught by a stray filter", "", "pediatrics", []],
    ["all departments", "", "all", all],
    ["search in degrees", "fcps", "all", [gynae]],
    ["search in room", "12b", "all", [noSlug]],
    ["search and department together", "alam", "gynecology-obstetrics", []],
  ])("%s", (_what, search, department, expected) => expect(filterDoctors(all, search, department)).toEqual(expected));

  it("a doctor without a slug whose department name matches is listed", () => {
    expect(filterDoctors([noSlug], "", "General Medicine")).toEqual([noSlug]);
  });
});

describe("department label and address", () => {
  it.each([
    ["all", "All Departments"],
    ["cardiology", "Cardiology"],
    ["Cardiology", "Cardiology"],
    ["PEDIATRICS", "Child Health"],
    ["child health", "Child Health"],
    ["radiology-imaging", "radiology-imaging"],
  ])("%j is labelled %j", (filter, label) => expect(departmentLabel(filter, departments)).toBe(label));

  it.each([
    ["?dept=Cardiology", { department: "Cardiology", search: "", doctor: "" }],
    ["?department=cardiology-heart-care&dept=x", { department: "cardiology-heart-care", search: "", doctor: "" }],
    ["?q=alam&doctor=42", { department: "all", search: "alam", doctor: "42" }],
    ["?search=fcps&q=other", { department: "all", search: "fcps", doctor: "" }],
  ])("%s", (query, expected) => expect(directoryParams(query)).toEqual(expected));
});
