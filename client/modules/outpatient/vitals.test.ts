import { describe, expect, it } from "vitest";
import { INITIAL_VITALS, parseVitals, toCelsius } from "./vitals";

describe("toCelsius", () => {
  it.each([
    [98.6, 37],
    [98.4, 36.9],
    [102.2, 39],
    [37.2, 37.2],
    [50, 50],
    [50.1, 10.1],
  ])("reads %s as %s °C", (typed, celsius) => {
    expect(toCelsius(typed)).toBe(celsius);
  });
});

describe("parseVitals", () => {
  const form = (overrides: Partial<typeof INITIAL_VITALS>) => ({ ...INITIAL_VITALS, ...overrides });

  it("turns the form's first values into the readings the service stores", () => {
    expect(parseVitals(INITIAL_VITALS)).toEqual({
      systolicBp: 120,
      diastolicBp: 80,
      pulseRate: 76,
      temperatureC: 36.9,
      spo2Pct: 98,
      weightKg: 70,
    });
  });

  it.each([
    ["a pressure without a slash records only the systolic value", { bloodPressure: "120" }, { systolicBp: 120 }],
    ["spaces around the parts are allowed", { bloodPressure: " 130 / 85 " }, { systolicBp: 130, diastolicBp: 85 }],
    ["an unreadable pressure records none", { bloodPressure: "high" }, {}],
    ["Fahrenheit is converted", { temperature: "98.6" }, { temperatureC: 37 }],
    ["Celsius is kept", { temperature: "37.2" }, { temperatureC: 37.2 }],
    ["a decimal weight stays decimal", { weight: "62.5" }, { weightKg: 62.5 }],
  ])("%s", (_, overrides, expected) => {
    const blank = { bloodPressure: "", pulseRate: "", spo2: "", temperature: "", weight: "" };
    expect(parseVitals({ ...blank, ...overrides })).toEqual(expected);
  });

  it("leaves out zero and unreadable values instead of sending them", () => {
    const readings = parseVitals(form({ pulseRate: "0", spo2: "n/a", weight: "", temperature: "0.0" }));
    expect(readings).toEqual({ systolicBp: 120, diastolicBp: 80 });
  });
});
