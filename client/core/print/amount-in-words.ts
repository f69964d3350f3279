const ONES = [
  "", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
  "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen",
];
const TENS = ["", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"];

function spellBelowThousand(group: number): string {
  let words = "";
  if (group >= 100) words += `${ONES[Math.floor(group / 100)]} Hundred `;
  let rest = group % 100;
  if (rest >= 20) {
    words += `${TENS[Math.floor(rest / 10)]} `;
    rest %= 10;
  }
  if (rest > 0) words += ONES[rest];
  return words.trim();
}

// Crores above 99 are themselves grouped (lakh, thousand, ...), so no count is ever spelt as
// "Ten Hundred".
function spellIndian(n: number): string {
  const groups: Array<[number, string]> = [
    [Math.floor(n / 10_000_000), " Crore "],
    [Math.floor((n % 10_000_000) / 100_000), " Lakh "],
    [Math.floor((n % 100_000) / 1_000), " Thousand "],
    [n % 1_000, " "],
  ];
  return groups
    .filter(([group]) => group > 0)
    .map(([group, suffix]) => (group >= 1_000 ? spellIndian(group) : spellBelowThousand(group)) + suffix)
    .join("")
    .trim();
}

/** The taka amount in Indian-system English words; paisa are dropped. */
export function amountInWords(amount: number): string {
  const n = Math.floor(Math.abs(amount));
  if (n === 0) return "Zero Taka Only";
  return `${spellIndian(n)} Taka Only`;
}
