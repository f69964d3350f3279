export function normalizeBDPhone(phone: string | null | undefined): string {
  if (!phone) return "";
  let digits = phone.replace(/[\s\-()+]/g, "");
  if (digits.startsWith("88")) digits = digits.slice(2);
  if (digits.length === 10 && digits.startsWith("1")) digits = `0${digits}`;
  return digits;
}

export function isValidNormalizedBDPhone(phone: string): boolean {
  return /^01[3-9]\d{8}$/.test(phone);
}

export function formatBDPhoneDisplay(phone: string): string {
  return /^\d{11}$/.test(phone) ? `${phone.slice(0, 5)}-${phone.slice(5)}` : phone;
}
