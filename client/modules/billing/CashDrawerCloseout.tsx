import { useRef, useState } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { formatCurrencyBDT } from "../../core/format";
import { Alert, Button, DataTable, TextField, type Column } from "../../core/ui";
import { drawerBalance, varianceBanner } from "./cashier-rules";
import { recordCashDrawerCloseout, type DrawerCloseout } from "./payment-api";

const dateTime = new Intl.DateTimeFormat("en-GB", { dateStyle: "short", timeStyle: "short", timeZone: "Asia/Dhaka" });

const closeoutColumns: Column<DrawerCloseout>[] = [
  { key: "time", header: "সময় (Time)", render: (c) => dateTime.format(new Date(c.closed_at)) },
  { key: "cashier", header: "ক্যাশিয়ার (Cashier)", render: (c) => c.cashier_name || "—" },
  { key: "float", header: "Opening Float", align: "right", render: (c) => formatCurrencyBDT(c.opening_float) },
  { key: "expected", header: "প্রত্যাশিত (Expected)", align: "right", render: (c) => formatCurrencyBDT(c.expected_cash) },
  { key: "counted", header: "গণনা (Counted)", align: "right", render: (c) => formatCurrencyBDT(c.counted_cash) },
  { key: "variance", header: "Variance", align: "right", render: (c) => formatCurrencyBDT(c.variance) },
];

// The end-of-shift count against the day's cash: the variance is shown as the cashier types
// and the confirmed closeout is stored by the service with its own figures.
export function CashDrawerCloseout({ cashCollected, closeouts, onSaved }: {
  cashCollected: number;
  closeouts: DrawerCloseout[];
  onSaved: (closeouts: DrawerCloseout[]) => void;
}) {
  const [float, setFloat] = useState("");
  const [count, setCount] = useState("");
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState("");
  const requestId = useRef(newRequestId());
  const balance = drawerBalance(cashCollected, float, count);
  const banner = varianceBanner(balance);

  // A changed figure is a new closeout to confirm.
  const edit = (set: (v: string) => void) => (value: string) => {
    set(value);
    if (saved) requestId.current = newRequestId();
    setSaved(false);
    setError("");
  };

  const confirm = async () => {
    setSaving(true);
    setError("");
    try {
      const result = await recordCashDrawerCloseout({
        openingFloat: balance.floatPaisa / 100,
        physicalCount: balance.countedPaisa / 100,
        requestId: requestId.current,
      });
      if (result.success) {
        setSaved(true);
        onSaved(result.data.closeouts);
      } else setError(result.error || "Failed to save the shift closeout");
    } catch {
      setError("Error saving the shift closeout");
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="pay-closeout" aria-label="ক্যাশিয়ার শিফট ক্লোজআউট ও ড্রয়ার ব্যালেন্স যাচাই">
      <h2 className="pay-closeout-title">ক্যাশিয়ার শিফট ক্লোজআউট ও ড্রয়ার ব্যালেন্স যাচাই</h2>
      <p className="inv-muted">
        দিনের শুরুতে ক্যাশ ড্রয়ারে থাকা শুরু ব্যালেন্স (Opening Float) এবং দিন শেষে গুনে পাওয়া নগদ টাকা বসিয়ে ব্যালেন্স মিলিয়ে নিন।
      </p>
      <div className="pay-closeout-fields">
        <TextField
          label="শুরু ব্যালেন্স (Opening Float BDT)"
          type="number"
          min={0}
          step={0.01}
          value={float}
          onChange={(e) => edit(setFloat)(e.target.value)}
          hint="সকালে ক্যাশ ড্রয়ারে থাকা খুচরা টাকা"
        />
        <TextField
          label="হাতে গুনে পাওয়া মোট নগদ টাকা (Physical Count BDT)"
          type="number"
          min={0}
          step={0.01}
          value={count}
          onChange={(e) => edit(setCount)(e.target.value)}
          hint="শিফট শেষে ক্যাশ ড্রয়ার গুনে পাওয়া টাকা"
        />
        <div className="pay-expected" data-testid="expected-cash">
          <span className="vh-label">হিসাব অনুযায়ী প্রত্যাশিত ক্যাশ</span>
          <strong>{formatCurrencyBDT(balance.expectedPaisa / 100)}</strong>
          <span className="vh-field-hint">
            ওপেনিং ফ্লট ({formatCurrencyBDT(balance.floatPaisa / 100)}) + আজকের ক্যাশ আদায় ({formatCurrencyBDT(balance.cashPaisa / 100)})
          </span>
        </div>
      </div>
      {banner ? (
        <div className="pay-variance">
          <Alert tone={banner.tone} title={banner.text}>
            {banner.detail}
          </Alert>
          <Button variant={saved ? "success" : "primary"} loading={saving} disabled={saved} onClick={() => void confirm()}>
            {saved ? "✓ শিফট সংরক্ষিত" : "শিফট ক্লোজআউট নিশ্চিত করুন"}
          </Button>
        </div>
      ) : null}
      {error ? <Alert tone="danger">{error}</Alert> : null}
      {closeouts.length ? (
        <div className="pay-closeouts">
          <h3>আজকের সংরক্ষিত ক্লোজআউট (Today's saved closeouts)</h3>
          <DataTable columns={closeoutColumns} rows={closeouts} rowKey={(c) => c.id} emptyText="" />
        </div>
      ) : null}
    </section>
  );
}
