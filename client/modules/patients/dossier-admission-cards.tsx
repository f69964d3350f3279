import { formatCurrencyBDT } from "../../core/format";
import { dhakaClock } from "../../core/shell/dhaka-clock";
import { Badge } from "../../core/ui";
import { Facts } from "./ClinicalRecordViews";
import { rowsOf, type PatientRecordCard } from "./record-cards";

// The dossier's numbered sections 3 to 6: the latest ward stay, critical-care admission, theatre
// booking and invoices, as the owning modules answer them. Shown through RecordCardBody, so a
// section the reader may not see says so instead of looking empty.

const NOT_STATED = "উল্লেখ নেই";
const NOT_ON_FILE = "সংরক্ষিত নেই";
const NO_CABIN = "কেবিন নেওয়া হয়নি";

type Row = Record<string, unknown>;
const text = (v: unknown, fallback = NOT_STATED) => (v === null || v === undefined || v === "" ? fallback : String(v));
const money = (v: unknown) => formatCurrencyBDT(typeof v === "number" ? v : 0);

export function dhakaDateTime(value: unknown): string {
  const d = typeof value === "string" ? new Date(value) : null;
  if (!d || Number.isNaN(d.getTime())) return "N/A";
  const { date, time } = dhakaClock(d);
  return `${date}, ${time}`;
}

function ipdFacts(a: Row): [string, string][] {
  const bed = (a.bed_assignment ?? null) as Row | null;
  const agent = (a.referral_agent ?? null) as Row | null;
  const pct = typeof a.admission_discount_percent === "number" ? a.admission_discount_percent : 0;
  const amount = typeof a.admission_discount_amount === "number" ? a.admission_discount_amount : 0;
  const concession =
    pct > 0 ? `${pct}% — ${text(a.admission_discount_reason)}` : amount > 0 ? `${money(amount)} — ${text(a.admission_discount_reason)}` : "কোনো ছাড় কার্যকর হয়নি";
  return [
    ["ভর্তি (Admission)", `${text(a.visit_number, "N/A")} · ${dhakaDateTime(a.admission_date)}`],
    ["অবস্থা (Status)", text(a.status, "N/A")],
    ["প্রাথমিক রোগ নির্ণয় (Provisional Diagnosis)", text(a.provisional_diagnosis)],
    ["ডাক্তার / বিভাগ (Doctor / Department)", `${text(a.doctor_name)} / ${text(a.department_name)}`],
    ["বেড ও ওয়ার্ড (Bed & Ward)", bed?.bed_number ? `${String(bed.bed_number)} — ${text(bed.ward_name)}` : NOT_ON_FILE],
    ["কেবিন (Cabin)", text(bed?.cabin_number, NO_CABIN)],
    ["দৈনিক চার্জ (Daily Charge)", bed ? money(bed.daily_charge) : "N/A"],
    ["ভর্তি ছাড় (Admission Concession)", concession],
    ["রেফারেল এজেন্ট (Referral Agent)", agent?.full_name ? `${String(agent.full_name)} (${text(agent.agent_code, "N/A")})` : "সরাসরি রোগী (No Referral)"],
  ];
}

function criticalCareFacts(c: Row): [string, string][] {
  return [
    ["ইউনিট (Unit)", `${text(c.unit_name)} (${text(c.unit_type, "N/A")})`],
    ["বেড (Bed)", text(c.bed_number)],
    ["ভর্তির সময় (Admitted)", dhakaDateTime(c.admission_time)],
    ["ডাক্তার (Doctor)", text(c.doctor_name)],
    ["প্রাথমিক রোগ নির্ণয় (Initial Diagnosis)", text(c.initial_diagnosis)],
    ["ভেন্টিলেটর (Ventilator)", c.ventilator_required ? "হ্যাঁ (Yes)" : "না (No)"],
    ["অবস্থা (Status)", text(c.status, "N/A")],
  ];
}

function otFacts(b: Row): [string, string][] {
  return [
    ["প্রসিডিউর (Procedure)", text(b.procedure_name)],
    ["শুরুর সময় (Scheduled Start)", dhakaDateTime(b.scheduled_start)],
    ["অবস্থা (Status)", text(b.status, "N/A")],
    ["অ্যানেস্থেসিয়া (Anaesthesia)", text(b.anesthesia_type)],
    ["ওটি রুম (Theatre)", `${text(b.room_name)} (${text(b.room_number, "N/A")})`],
    ["সার্জন (Surgeon)", text(b.surgeon_name)],
    ["ওটি চার্জ (OT Charge)", money(b.ot_charge)],
  ];
}

function record(facts: (row: Row) => [string, string][]) {
  return (data: unknown) => (data && typeof data === "object" ? <Facts items={facts(data as Row)} /> : <p className="vh-muted">{NOT_ON_FILE}</p>);
}

function InvoiceRows({ rows }: { rows: Row[] }) {
  if (!rows.length) return <p className="vh-muted">{NOT_ON_FILE}</p>;
  return (
    <table className="vh-table">
      <thead>
        <tr>
          <th>Invoice</th>
          <th>Date</th>
          <th>Total</th>
          <th>Discount</th>
          <th>Paid</th>
          <th>Due</th>
          <th>Status</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((r) => (
          <tr key={String(r.id)}>
            <td className="vh-mono">{text(r.invoice_number, "N/A")}</td>
            <td>{dhakaDateTime(r.created_at)}</td>
            <td>{money(r.total_amount)}</td>
            <td>{money(r.discount_amount)}</td>
            <td>{money(r.paid_amount)}</td>
            <td>{money(r.due_amount)}</td>
            <td>
              <Badge tone={r.payment_status === "PAID" ? "success" : r.payment_status === "VOID" ? "neutral" : "warning"}>{text(r.payment_status, "N/A")}</Badge>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export const dossierAdmissionCards: PatientRecordCard[] = [
  {
    section: "latestIpdAdmission",
    views: ["dossier"],
    order: 3,
    label: () => "৩. ইনপেশেন্ট ভর্তি ও সিট বরাদ্দ (IPD Bed & Cabin Allocation)",
    render: record(ipdFacts),
  },
  {
    section: "latestCriticalCare",
    views: ["dossier"],
    order: 4,
    label: () => "৪. ক্রিটিক্যাল কেয়ার ইউনিট (ICU / CCU / HDU Record)",
    render: record(criticalCareFacts),
  },
  {
    section: "latestOtBooking",
    views: ["dossier"],
    order: 5,
    label: () => "৫. অপারেশন থিয়েটার বুকিং (OT Surgery Booking)",
    render: record(otFacts),
  },
  {
    section: "recentInvoices",
    views: ["dossier"],
    order: 6,
    label: () => "৬. সংযুক্ত বিল ও ইনভয়েস (Linked Invoices)",
    render: (data) => <InvoiceRows rows={rowsOf<Row>(data)} />,
  },
];
