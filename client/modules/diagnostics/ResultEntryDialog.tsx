import { useState, type FormEvent } from "react";
import { Button, ConfirmDialog, Dialog, Tabs, TextAreaField, TextField, type ToastType } from "../../core/ui";
import { saveDiagnosticResults } from "./api";
import { changesStoredReport, findingsOf, keptValuesOf, resultSaves, valuesOfTest, withNormalValues, withValue, type KeptValues } from "./result-entry";
import { chosenRange, FINDINGS_TEMPLATES, isDescriptiveTest, TEMPLATE_BUTTONS, templatesFor } from "./result-rules";
import type { DiagnosticOrder, OrderTest } from "./types";

const FORM_ID = "lab-result-entry";

function subtitle(order: DiagnosticOrder): string {
  const p = order.patient;
  const age = p?.age ? `${p.age} বছর` : "";
  return `অর্ডার #${order.order_number} • রোগী: ${p?.full_name ?? ""} (${p?.patient_code ?? ""}) • ${p?.gender ?? ""}, ${age}`;
}

// Result entry for every test of one order; mounted afresh for each opening, so it starts from
// what is stored.
export function ResultEntryDialog(props: {
  order: DiagnosticOrder;
  onClose: () => void;
  onSaved: () => void;
  showToast: (message: string, kind?: ToastType) => void;
}) {
  const { order, showToast } = props;
  const [selectedId, setSelectedId] = useState(order.tests[0]?.test_id ?? "");
  const [kept, setKept] = useState<KeptValues>(() => keptValuesOf(order));
  const [findings, setFindings] = useState<Record<string, string>>(() => findingsOf(order));
  const [remarks, setRemarks] = useState("");
  const [saving, setSaving] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const test = order.tests.find((t) => t.test_id === selectedId);

  const save = async () => {
    setConfirming(false);
    setSaving(true);
    try {
      for (const input of resultSaves(order, selectedId, kept, findings, remarks)) {
        const r = await saveDiagnosticResults(input);
        if (!r.success) {
          showToast(r.error || "ফলাফল সংরক্ষণ করতে ব্যর্থ হয়েছে", "error");
          return;
        }
      }
      showToast("ল্যাব ফলাফল ও ফাইন্ডিংস সফলভাবে সংরক্ষিত হয়েছে।");
      props.onSaved();
    } catch (e) {
      showToast(e instanceof Error && e.message ? e.message : "ফলাফল সংরক্ষণ ব্যর্থ হয়েছে", "error");
    } finally {
      setSaving(false);
    }
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const signed = order.status === "VERIFIED" && changesStoredReport(order, resultSaves(order, selectedId, kept, findings, remarks));
    if (signed) setConfirming(true);
    else void save();
  };

  const autoFill = (t: OrderTest) => {
    const next = withNormalValues(kept, t);
    if (!next) {
      showToast("এই টেস্টের জন্য স্বয়ংক্রিয় টেমপ্লেট প্রযোজ্য নয়। ম্যানুয়ালি ভ্যালু প্রদান করুন।", "info");
      return;
    }
    setKept(next);
    showToast("স্ট্যান্ডার্ড স্বাভাবিক ভ্যালুসমূহ সফলভাবে বসানো হয়েছে।");
  };

  return (
    <>
      <Dialog
        isOpen
        size="xl"
        title="ল্যাব টেস্টের ফলাফল ও ফাইন্ডিংস এন্ট্রি (Enter Test Results)"
        onClose={props.onClose}
        dismissible={!saving}
        footer={
          <div className="lb-entry-foot">
            <p className="vh-muted">ফলাফল সেভ করার পর ডাক্তার কর্তৃক ভেরিফিকেশন ও স্বাক্ষর করা যাবে।</p>
            <Button variant="secondary" onClick={props.onClose} disabled={saving}>
              বাতিল
            </Button>
            <Button type="submit" form={FORM_ID} disabled={saving}>
              {saving ? "সংরক্ষণ হচ্ছে..." : "ফলাফল সংরক্ষণ করুন (Save Results)"}
            </Button>
          </div>
        }
      >
        <form id={FORM_ID} className="lb-entry" onSubmit={submit}>
          <p className="vh-muted">{subtitle(order)}</p>
          {order.tests.length > 1 ? (
            <Tabs
              ariaLabel="Ordered tests"
              active={selectedId}
              onChange={setSelectedId}
              tabs={order.tests.map((t) => ({
                id: t.test_id,
                label: (
                  <>
                    {t.test_name} <small>{t.specimen_type || "Lab"}</small>
                  </>
                ),
              }))}
            />
          ) : null}
          {test ? (
            <TestEntry
              test={test}
              order={order}
              kept={kept}
              findings={findings[test.test_id] ?? ""}
              onValues={setKept}
              onFindings={(text) => setFindings((f) => ({ ...f, [test.test_id]: text }))}
              onAutoFill={() => autoFill(test)}
              onTemplate={(text) => {
                setFindings((f) => ({ ...f, [test.test_id]: text }));
                showToast("স্ট্যান্ডার্ড ক্লিনিক্যাল ফাইন্ডিংস টেমপ্লেট লোড হয়েছে।");
              }}
            />
          ) : null}
          <TextField
            label="টেকনিশিয়ান / ল্যাবরেটরি স্পেশাল নোট (Lab Remarks)"
            placeholder="যেমন: স্যাম্পল রি-রান করা হয়েছে, অথবা বায়ো-র্যাড কিট দ্বারা টেস্ট সম্পন্ন।"
            value={remarks}
            maxLength={2000}
            onChange={(e) => setRemarks(e.target.value)}
          />
        </form>
      </Dialog>
      <ConfirmDialog
        isOpen={confirming}
        title="এই রিপোর্টটি ইতিমধ্যে যাচাই ও স্বাক্ষরিত (Verified report)"
        description="পরিবর্তন সংরক্ষণ করলে ডাক্তারের স্বাক্ষর বাতিল হবে এবং রিপোর্টটি আবার যাচাই না হওয়া পর্যন্ত 'Pending Verification' হিসেবে প্রিন্ট হবে। Saving these changes withdraws the pathologist's signature until the report is verified again."
        confirmLabel="পরিবর্তন সংরক্ষণ করুন"
        isDestructive
        onConfirm={() => void save()}
        onCancel={() => setConfirming(false)}
      />
    </>
  );
}

function TestEntry(props: {
  test: OrderTest;
  order: DiagnosticOrder;
  kept: KeptValues;
  findings: string;
  onValues: (next: KeptValues) => void;
  onFindings: (text: string) => void;
  onAutoFill: () => void;
  onTemplate: (text: string) => void;
}) {
  const { test, kept } = props;
  const descriptive = isDescriptiveTest(test);
  const rows = valuesOfTest(kept, test.test_id);
  return (
    <>
      <section className="lb-entry-test" aria-label="বর্তমান নির্বাচিত টেস্ট">
        <div>
          <p className="vh-muted">বর্তমান নির্বাচিত টেস্ট</p>
          <strong>{test.test_name || "Diagnostic Investigation"}</strong>
          <p className="vh-muted">
            কোড: {test.test_code} • নমুনা টাইপ: {test.specimen_type || "N/A"}
          </p>
        </div>
        <div className="lb-entry-tools">
          {descriptive ? (
            templatesFor(test.test_code).map((kind) => (
              <Button key={kind} size="sm" variant="secondary" onClick={() => props.onTemplate(FINDINGS_TEMPLATES[kind])}>
                {TEMPLATE_BUTTONS[kind]}
              </Button>
            ))
          ) : (
            <Button size="sm" variant="secondary" onClick={props.onAutoFill}>
              নরমাল ভ্যালু অটো-ফিল করুন
            </Button>
          )}
        </div>
      </section>

      {rows.length ? (
        <section className="lb-entry-values">
          <header className="lb-entry-values-head">
            <h3>প্যারামিটার ও পরীক্ষার ফলাফল মান (Numerical Observed Values)</h3>
            <span className="vh-muted">মোট প্যারামিটার: {rows.length} টি</span>
          </header>
          <div className="vh-table-wrap">
            <table className="vh-table">
              <thead>
                <tr>
                  <th>প্যারামিটারের নাম</th>
                  <th>ফলাফল মান (Observed Value) *</th>
                  <th>একক (Unit)</th>
                  <th>রেফারেন্স রেঞ্জ (স্বাভাবিক মান)</th>
                  <th>অস্বাভাবিক?</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((v) => (
                  <tr key={v.parameter_name} className={v.is_abnormal ? "lb-entry-abnormal" : undefined}>
                    <td>{v.parameter_name}</td>
                    <td>
                      <input
                        className="vh-input"
                        aria-label={v.parameter_name}
                        placeholder="e.g. 13.5"
                        maxLength={200}
                        value={v.observed_value}
                        onChange={(e) => props.onValues(withValue(kept, v, { observed_value: e.target.value }))}
                      />
                    </td>
                    <td>{v.unit || "-"}</td>
                    <td>{chosenRange(v, props.order.patient) || "Normal"}</td>
                    <td>
                      <input
                        type="checkbox"
                        role="switch"
                        className="lb-switch"
                        aria-label={`অস্বাভাবিক? ${v.parameter_name}`}
                        checked={v.is_abnormal}
                        onChange={(e) => props.onValues(withValue(kept, v, { is_abnormal: e.target.checked }))}
                      />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
      ) : null}

      <TextAreaField
        label="ডেসক্রিপটিভ পর্যবেক্ষণ ও ক্লিনিক্যাল ফাইন্ডিংস (Clinical Findings / Report Text)"
        hint="এক্স-রে, আল্ট্রাসনোগ্রাম, ইসিজি বা যেকোনো বিস্তারিত মেডিকেল রিপোর্টের বিবরণ এখানে লিখুন।"
        placeholder="এখানে টেস্টের ফলাফল, পর্যবেক্ষণ এবং প্যাথলজিস্টের চূড়ান্ত মতামত লিখুন..."
        rows={descriptive ? 8 : 4}
        maxLength={20000}
        value={props.findings}
        onChange={(e) => props.onFindings(e.target.value)}
      />
    </>
  );
}
