import { describe, expect, it } from "vitest";
import { capacityOf, doctorInitials, matchesDoctorSearch, tokenBanner } from "./display";
import type { Doctor } from "./types";

const doctor: Doctor = {
  id: "d1",
  full_name: "Dr. Nusrat Jahan",
  specialization: "Cardiology",
  bmdc_reg_number: "A-12345",
  degrees: "MBBS, FCPS",
  designation: "Consultant",
  phone: null,
  opd_fee: 800,
  room_number: "204",
  department_id: null,
  department_name: "General Medicine",
};

describe("roster texts", () => {
  it.each([
    ["Dr. Nusrat Jahan", "DN"],
    ["  abul   kalam azad ", "AK"],
    ["Rahman", "R"],
  ])("initials of %j are %s", (name, initials) => expect(doctorInitials(name)).toBe(initials));

  it.each([
    ["nusrat", true],
    ["CARDIO", true],
    ["a-123", true],
    ["general med", true],
    ["surgery", false],
    ["   ", true],
  ])("search %j matches: %s", (text, expected) => expect(matchesDoctorSearch(doctor, text)).toBe(expected));

  it.each([
    ["", 30],
    ["0", 30],
    ["abc", 30],
    ["12", 12],
    ["-3", -3],
  ])("a typed capacity of %j is sent as %s", (typed, sent) => expect(capacityOf(typed)).toBe(sent));
});

describe("token banner", () => {
  it("says what happened and quotes the message, without claiming an SMS went out", () => {
    const text = tokenBanner(7, "01712345678", "Dr. Nusrat Jahan", "204");
    expect(text).toBe(
      'Token #7 issued. No SMS was sent; the message for 01712345678 would read: "Velmora Hospital: Token #7 assigned for Dr. Nusrat Jahan (204). Please wait in OPD lobby."',
    );
    expect(text).not.toMatch(/SMS Sent/i);
  });
});
