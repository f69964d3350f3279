// @vitest-environment node
import { describe, expect, it } from "vitest";
import { passwordStrength } from "./password-strength";

describe("passwordStrength", () => {
  it.each([
    ["", 0, "দুর্বল (Weak)", 25, "danger"],
    ["abcdefgh", 1, "দুর্বল (Weak)", 25, "danger"],
    ["Abcdefgh", 2, "মোটামুটি (Fair)", 50, "warning"],
    ["ab1!", 2, "মোটামুটি (Fair)", 50, "warning"],
    ["Abcdefg1", 3, "ভালো (Good)", 75, "info"],
    ["Abcdef1!", 4, "শক্তিশালী (Strong)", 100, "success"],
    // Bengali letters are neither Latin letters nor digits, so they count as special characters.
    ["অআইঈউঊঋএ", 2, "মোটামুটি (Fair)", 50, "warning"],
  ] as const)("%j scores %i", (password, score, label, percent, tone) => {
    expect(passwordStrength(password)).toMatchObject({ score, label, percent, tone });
  });

  it("lists the four criteria in order with what is met", () => {
    const { criteria } = passwordStrength("abc1");
    expect(criteria.map((c) => [c.label, c.met])).toEqual([
      ["ন্যূনতম ৮ অক্ষর", false],
      ["ছোট ও বড় হাতের অক্ষর", false],
      ["কমপক্ষে একটি সংখ্যা (0-9)", true],
      ["বিশেষ চিহ্ন (@, #, $ ইত্যাদি)", false],
    ]);
  });
});
