const SAFE_AUTH_MESSAGES: [(m: string) => boolean, string][] = [
  [(m) => m.includes("invalid login credentials") || m.includes("invalid_credentials"), "ইমেইল অথবা পাসওয়ার্ড সঠিক নয়। অনুগ্রহ করে পরীক্ষা করুন।"],
  [(m) => m.includes("email not confirmed"), "আপনার অ্যাকাউন্টটি এখনো ইমেইল এর মাধ্যমে নিশ্চিত করা হয়নি।"],
  [
    (m) => m.includes("email") && (m.includes("rate limit") || m.includes("rate_limit")),
    "অতিরিক্ত রিকোয়েস্টের কারণে সাময়িকভাবে রিকভারি ইমেইল প্রেরণ স্থগিত আছে। কিছুক্ষণ পর চেষ্টা করুন, অথবা আপনার পাসওয়ার্ড দিয়ে সরাসরি লগইন করুন।",
  ],
  [
    (m) => m.includes("too many requests") || m.includes("rate limit") || m.includes("rate_limit"),
    "অতিরিক্ত চেষ্টার কারণে সাময়িকভাবে অনুরোধটি স্থগিত করা হয়েছে। কয়েক মিনিট পর আবার চেষ্টা করুন।",
  ],
  [(m) => m.includes("user disabled") || m.includes("user_disabled"), "আপনার অ্যাকাউন্টটি সাময়িকভাবে নিষ্ক্রিয় আছে। সিস্টেম অ্যাডমিনের সাথে যোগাযোগ করুন।"],
];

export const GENERIC_AUTH_MESSAGE = "অ্যালার্ট: লগইন সম্পন্ন করা সম্ভব হয়নি। আপনার ইমেইল ও পাসওয়ার্ড চেক করুন।";

// Raw service messages can reveal which accounts exist; users only ever see these texts.
export function mapSafeAuthError(message: string | null | undefined): string {
  const m = String(message ?? "").toLowerCase();
  for (const [matches, text] of SAFE_AUTH_MESSAGES) if (matches(m)) return text;
  return GENERIC_AUTH_MESSAGE;
}

const CONTROL_CHARACTER = /[\u0000-\u001f\u007f]/;
const DANGEROUS_SCHEME = /(:\/\/|javascript:|data:|vbscript:)/i;

function unsafeShape(path: string): boolean {
  return !path.startsWith("/") || path.startsWith("//") || path.includes("\\") || CONTROL_CHARACTER.test(path);
}

// Only a path on this origin may be a redirect target; encoded tricks are judged after decoding.
export function sanitizeRedirectPath(path: unknown, fallback = "/app/dashboard"): string {
  if (typeof path !== "string" || path.length === 0) return fallback;
  const trimmed = path.trim();
  if (unsafeShape(trimmed) || trimmed.includes("://")) return fallback;
  let decoded = trimmed;
  for (let i = 0; i < 3; i++) {
    let next: string;
    try {
      next = decodeURIComponent(decoded);
    } catch (e) {
      console.error("[SafeErrors] decodeURIComponent error:", e);
      return fallback;
    }
    if (next === decoded) break;
    decoded = next;
  }
  if (unsafeShape(decoded) || DANGEROUS_SCHEME.test(decoded)) return fallback;
  return trimmed;
}
