import { describe, expect, it } from "vitest";
import { amountInWords } from "./amount-in-words";
import { barWidths, generateSvgBarcode } from "./barcode";

describe("amountInWords", () => {
  it.each([
    [0, "Zero Taka Only"],
    [0.75, "Zero Taka Only"],
    [-512.4, "Five Hundred Twelve Taka Only"],
    [19, "Nineteen Taka Only"],
    [20, "Twenty Taka Only"],
    [1_000, "One Thousand Taka Only"],
    [100_000, "One Lakh Taka Only"],
    [125_450, "One Lakh Twenty Five Thousand Four Hundred Fifty Taka Only"],
    [10_000_000, "One Crore Taka Only"],
    [9_99_99_99_999, "Nine Hundred Ninety Nine Crore Ninety Nine Lakh Ninety Nine Thousand Nine Hundred Ninety Nine Taka Only"],
    [2_00_05_011, "Two Crore Five Thousand Eleven Taka Only"],
    [1_000_00_00_000, "One Thousand Crore Taka Only"],
    [1_23_456_00_00_000, "One Lakh Twenty Three Thousand Four Hundred Fifty Six Crore Taka Only"],
  ])("%s → %s", (amount, words) => {
    expect(amountInWords(amount)).toBe(words);
  });
});

describe("generateSvgBarcode", () => {
  it("draws nothing for empty text", () => {
    expect(generateSvgBarcode("", 28)).toBe("");
  });

  it("frames each character's four bars between the start and stop groups", () => {
    // "A" is 65 = 0b01000001: widths 2, 1, 1, 2
    expect(barWidths("A")).toEqual([2, 2, 2, 1, 1, 2, 2, 2, 2]);
  });

  it("places one full-height black bar at each black run and stretches freely", () => {
    const svg = generateSvgBarcode("A", 28);
    expect(svg).toContain('width="16" height="28"');
    expect(svg).toContain('preserveAspectRatio="none"');
    const xs = [...svg.matchAll(/<rect x="(\d+)" y="0" width="(\d+)" height="28"/g)].map((m) => [Number(m[1]), Number(m[2])]);
    expect(xs).toEqual([[0, 2], [4, 2], [7, 1], [10, 2], [14, 2]]);
  });
});
