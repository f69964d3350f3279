export interface StrengthCriterion {
  label: string;
  met: boolean;
}

export interface PasswordStrength {
  score: number; // 0..4
  label: string;
  percent: number;
  tone: "danger" | "warning" | "info" | "success";
  criteria: StrengthCriterion[];
}

const LEVELS: Record<number, Pick<PasswordStrength, "label" | "percent" | "tone">> = {
  0: { label: "দুর্বল (Weak)", percent: 25, tone: "danger" },
  1: { label: "দুর্বল (Weak)", percent: 25, tone: "danger" },
  2: { label: "মোটামুটি (Fair)", percent: 50, tone: "warning" },
  3: { label: "ভালো (Good)", percent: 75, tone: "info" },
  4: { label: "শক্তিশালী (Strong)", percent: 100, tone: "success" },
};

// Advisory only: the service enforces the one hard rule (eight characters).
export function passwordStrength(password: string): PasswordStrength {
  const criteria: StrengthCriterion[] = [
    { label: "ন্যূনতম ৮ অক্ষর", met: password.length >= 8 },
    { label: "ছোট ও বড় হাতের অক্ষর", met: /[a-z]/.test(password) && /[A-Z]/.test(password) },
    { label: "কমপক্ষে একটি সংখ্যা (0-9)", met: /[0-9]/.test(password) },
    { label: "বিশেষ চিহ্ন (@, #, $ ইত্যাদি)", met: /[^A-Za-z0-9]/.test(password) },
  ];
  const score = criteria.filter((c) => c.met).length;
  return { score, ...LEVELS[score]!, criteria };
}
