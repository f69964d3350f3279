import { formatCurrencyBDT } from "../../core/format";
import { Badge, Button, DataTable, type Tone, type Column } from "../../core/ui";
import type { PaymentIntent } from "./payment-api";

export const INTENT_PROVIDERS = ["ALL", "BKASH", "NAGAD", "SSLCOMMERZ"] as const;

export function intentStatusTone(status: string): Tone {
  if (status === "PAID") return "success";
  if (status === "PENDING") return "info";
  return "danger";
}

const columns: Column<PaymentIntent>[] = [
  { key: "reference", header: "ইনটেন্ট রেফারেন্স", render: (i) => i.intent_reference },
  { key: "provider", header: "প্রোভাইডার", render: (i) => i.provider },
  { key: "amount", header: "টাকার পরিমাণ", align: "right", render: (i) => formatCurrencyBDT(i.payable_amount) },
  { key: "transaction", header: "ট্রানজ্যাকশন আইডি", render: (i) => i.provider_transaction_id || "—" },
  { key: "status", header: "স্ট্যাটাস", render: (i) => <Badge tone={intentStatusTone(i.status)}>{i.status}</Badge> },
  { key: "created", header: "তারিখ ও সময়", render: (i) => new Date(i.created_at).toLocaleString("en-GB", { timeZone: "Asia/Dhaka" }) },
];

export function GatewayIntentsTab({ intents, loading, provider, onProvider }: {
  intents: PaymentIntent[];
  loading: boolean;
  provider: string;
  onProvider: (provider: string) => void;
}) {
  return (
    <section className="pay-intents">
      <div className="pay-intents-head">
        <div>
          <h2>অনলাইন পেমেন্ট গেটওয়ে সেটেলমেন্ট ও ইনটেন্ট হিস্ট্রি</h2>
          <p className="inv-muted">সর্বশেষ ৫০টি ডিজিটাল ট্রানজ্যাকশন</p>
        </div>
        <div className="pay-providers" role="group" aria-label="Provider">
          {INTENT_PROVIDERS.map((p) => (
            <Button key={p} size="sm" variant={p === provider ? "primary" : "secondary"} aria-pressed={p === provider} onClick={() => onProvider(p)}>
              {p}
            </Button>
          ))}
        </div>
      </div>
      <DataTable
        columns={columns}
        rows={intents}
        rowKey={(i) => i.id}
        loading={loading}
        loadingText="লোড হচ্ছে..."
        emptyText="নির্বাচিত গেটওয়েতে কোনো ডিজিটাল ট্রানজ্যাকশন রেকর্ড নেই।"
      />
    </section>
  );
}
