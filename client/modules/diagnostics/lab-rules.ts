import { formatTakaAmount } from "../../core/format";
import type { Tone } from "../../core/ui";
import type { DiagnosticOrder, OrderableTest, OrderStatus, OrderTest } from "./types";

// What the laboratory page decides about orders, apart from the screen.

export const taka = (amount: number) => `৳${formatTakaAmount(amount)}`;

export function filterOrders(orders: DiagnosticOrder[], text: string): DiagnosticOrder[] {
  const needle = text.trim().toLowerCase();
  if (!needle) return orders;
  return orders.filter((o) =>
    [o.order_number, o.patient?.full_name, o.patient?.patient_code, o.barcode].some((f) => (f ?? "").toLowerCase().includes(needle)),
  );
}

export const cardStatusTone = (status: OrderStatus): Tone => (status === "VERIFIED" || status === "DELIVERED" ? "success" : "warning");

export function detailStatusTone(status: OrderStatus): Tone {
  switch (status) {
    case "DELIVERED":
      return "accent";
    case "VERIFIED":
      return "success";
    case "PROCESSING":
      return "info";
    case "SAMPLE_COLLECTED":
      return "warning";
    default:
      return "neutral";
  }
}

// Which steps the detail offers for an order in its state.
export function orderSteps(order: DiagnosticOrder) {
  const { status } = order;
  return {
    collect: !order.barcode || status === "ORDERED" || status === "PAID",
    enterResults: status !== "DELIVERED",
    verify: status !== "VERIFIED" && status !== "DELIVERED",
    deliver: status === "VERIFIED",
  };
}

export const patientLine = (o: DiagnosticOrder) => (o.patient ? `${o.patient.full_name} (${o.patient.patient_code})` : "Patient");

export const testNamesLine = (o: DiagnosticOrder) => (o.tests.length ? o.tests.map((t) => t.test_name).join(", ") : "General Panel");

// The order after a collection or a hand-over, as the service reported it.
export function withOrderChange(orders: DiagnosticOrder[], id: string, change: Partial<Pick<DiagnosticOrder, "status" | "barcode">>): DiagnosticOrder[] {
  return orders.map((o) => (o.id === id ? { ...o, ...change } : o));
}

export function filterCatalog(tests: OrderableTest[], text: string): OrderableTest[] {
  const needle = text.trim().toLowerCase();
  if (!needle) return tests;
  return tests.filter((t) => [t.test_name, t.test_code, t.specimen_type].some((f) => (f ?? "").toLowerCase().includes(needle)));
}

export function selectedTotal(tests: OrderableTest[], selected: ReadonlySet<string>): number {
  return tests.reduce((sum, t) => (selected.has(t.id) ? sum + (Number(t.price) || 0) : sum), 0);
}

export function newOrderRefusal(patientId: string, selected: ReadonlySet<string>): string | null {
  if (!patientId) return "Please select a registered patient.";
  if (selected.size === 0) return "Please select at least one test to order.";
  return null;
}

// "Dr. " once, however the roster spells the name.
export const doctorName = (fullName: string) => (/^dr\.?\s/i.test(fullName.trim()) ? fullName.trim() : `Dr. ${fullName.trim()}`);

export interface SampleLabel {
  key: string;
  specimen: string;
  tests: string[];
  collectedAt: string | null;
}

// One tube per specimen the order's samples were taken in; imaging and other tests without a
// specimen ("None") need no tube.
export function sampleLabels(order: DiagnosticOrder): SampleLabel[] {
  const labels = new Map<string, SampleLabel>();
  for (const t of order.tests) {
    const specimen = specimenOf(t);
    if (!specimen || specimen.toLowerCase() === "none") continue;
    const label = labels.get(specimen.toLowerCase()) ?? { key: specimen.toLowerCase(), specimen, tests: [], collectedAt: t.sample?.collected_at ?? null };
    label.tests.push(t.test_code);
    labels.set(label.key, label);
  }
  return [...labels.values()];
}

const specimenOf = (t: OrderTest) => (t.sample?.specimen_type || t.specimen_type || "").trim();
