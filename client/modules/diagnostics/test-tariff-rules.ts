import { matchesStatus, type StatusFilter } from "../../core/ui/status-filter";
import type { DiagnosticCategory, DiagnosticTest } from "./types";

// What the test fee schedule decides before anything reaches the service, and how it patches
// its list after a change.

export interface TestFilters {
  search: string;
  category: string; // "ALL" or a category name
  status: StatusFilter;
}

export function filterTests(tests: readonly DiagnosticTest[], f: TestFilters): DiagnosticTest[] {
  const q = f.search.trim().toLowerCase();
  const category = f.category.toLowerCase();
  return tests.filter(
    (t) =>
      (!q || [t.test_name, t.test_code, t.category_name].some((v) => (v ?? "").toLowerCase().includes(q))) &&
      (f.category === "ALL" || (t.category_name ?? "").toLowerCase() === category) &&
      matchesStatus(t.is_active, f.status),
  );
}

// Over the active tests, in whole taka; 0 for an empty list.
export function averageFee(tests: readonly DiagnosticTest[]): number {
  const active = tests.filter((t) => t.is_active);
  return Math.round(active.reduce((sum, t) => sum + (Number(t.price) || 0), 0) / Math.max(active.length, 1));
}

// Whole hours; 2 when empty or not a number.
export function turnaroundHours(text: string): number {
  const hours = Number.parseInt(text, 10);
  return Number.isNaN(hours) ? 2 : hours;
}

export const categoryIdFor = (categories: readonly DiagnosticCategory[], name: string) =>
  categories.find((c) => c.category_name.toLowerCase() === name.toLowerCase())?.id;

export const NAME_AND_PRICE_REQUIRED = "টেস্টের নাম এবং মূল্য দেওয়া আবশ্যক";
export const INVALID_PRICE = "সঠিক মূল্য দিন (Price must be >= 0)";

export function newTestProblem(name: string, price: string): string | null {
  if (name.trim() === "" || price.trim() === "") return NAME_AND_PRICE_REQUIRED;
  return priceProblem(price);
}

export function priceProblem(price: string): string | null {
  const value = Number(price);
  return price.trim() === "" || !Number.isFinite(value) || value < 0 ? INVALID_PRICE : null;
}

export const addedMessage = (name: string, price: number) => `"${name}" টেস্টটি সফলভাবে যোগ করা হয়েছে! (৳ ${price})`;
export const updatedMessage = (price: number) => `ফি আপডেট সম্পন্ন: ৳ ${price}`;
export const deactivatedMessage = (name: string) => `"${name}" সফলভাবে মুছে ফেলা/নিষ্ক্রিয় করা হয়েছে`;
export const toggledMessage = (active: boolean) => `টেস্টটি ${active ? "সক্রিয় (Active)" : "নিষ্ক্রিয় (Inactive)"} করা হয়েছে`;

export interface TestChanges {
  test_name?: string;
  price: number;
  delivery_turnaround_hours?: number;
  is_active?: boolean;
}

// The list after a change, without reloading it.
export function withUpdatedTest(tests: readonly DiagnosticTest[], id: string, changes: TestChanges): DiagnosticTest[] {
  return tests.map((t) =>
    t.id !== id
      ? t
      : {
          ...t,
          price: changes.price,
          ...(changes.test_name ? { test_name: changes.test_name } : {}),
          ...(changes.delivery_turnaround_hours !== undefined ? { delivery_turnaround_hours: changes.delivery_turnaround_hours } : {}),
          ...(changes.is_active !== undefined ? { is_active: changes.is_active } : {}),
        },
  );
}
