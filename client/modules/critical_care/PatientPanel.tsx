import { useCallback, useEffect, useState } from "react";
import { Alert, Badge, Button, Dialog } from "../../core/ui";
import { getAlerts, setAlertStatus } from "./api";
import { ALERT_STEPS, admittedAt } from "./care-rules";
import type { CareAdmission, CareAlert } from "./types";

// The bedside panel: admission details, the newest vitals and the stored alerts with their steps.
export function PatientPanel({ admission, onClose, onVitals, onClosing, onAlertChanged }: {
  admission: CareAdmission;
  onClose: () => void;
  onVitals: () => void;
  onClosing: (status: "transferred" | "discharged") => void;
  onAlertChanged: () => void;
}) {
  const [alerts, setAlerts] = useState<CareAlert[]>([]);
  const [error, setError] = useState("");
  const load = useCallback(async () => {
    const r = await getAlerts(admission.id);
    if (r.success) setAlerts(r.data);
    else setError(r.error);
  }, [admission.id]);
  useEffect(() => {
    void load();
  }, [load, admission.open_alerts, admission.latest_vitals]);

  const step = async (alert: CareAlert) => {
    if (alert.status === "RESOLVED") return;
    const r = await setAlertStatus(alert.id, ALERT_STEPS[alert.status].next);
    if (!r.success) return setError(r.error);
    setError("");
    await load();
    onAlertChanged();
  };

  const v = admission.latest_vitals;
  const type = admission.unit.unit_type;
  return (
    <Dialog isOpen size="lg" title={`${admission.bed_number} • ${type} Complex`} onClose={onClose} closeLabel="বন্ধ করুন">
      {admission.ventilator_required ? <Badge tone="danger">VENTILATOR ACTIVE</Badge> : null}
      <h3 className="cc-name">{admission.patient.full_name ?? "Patient Record"}</h3>
      <p className="cc-muted">{`VH-ID: ${admission.patient.patient_code ?? "N/A"} • Gender: ${admission.patient.gender ?? ""}`}</p>
      <section className="cc-section">
        <h4>ভর্তি ও ক্লিনিক্যাল বিবরণ (Admission Details)</h4>
        <p>ভর্তির সময়: {admittedAt(admission.admission_time)}</p>
        <p>দায়িত্বরত চিকিৎসক: {admission.admitting_doctor_id ?? "আইসিইউ ইন-চার্জ"}</p>
        <p>প্রাথমিক রোগ নির্ণয় (Diagnosis): {admission.initial_diagnosis}</p>
      </section>
      <section className="cc-section">
        <div className="cc-row">
          <h4>সর্বশেষ ভাইটালস (Latest Physiological Parameters)</h4>
          <Button size="sm" onClick={onVitals}>
            + নতুন রেকর্ড
          </Button>
        </div>
        {v ? (
          <div className="cc-tiles">
            <div className={v.spo2 !== null && v.spo2 < 90 ? "cc-tile cc-danger" : "cc-tile"}>
              <span>SpO2 (অক্সিজেন)</span>
              <strong>{v.spo2 ?? "-"}%</strong>
            </div>
            <div className="cc-tile">
              <span>হার্ট রেট (Pulse)</span>
              <strong>{v.heart_rate ?? "-"}</strong>
            </div>
            <div className="cc-tile">
              <span>রক্তচাপ (BP)</span>
              <strong>{v.bp ?? "-"}</strong>
            </div>
            <div className={v.gcs !== null && v.gcs < 8 ? "cc-tile cc-danger" : "cc-tile"}>
              <span>GCS স্কোর</span>
              <strong>{v.gcs ?? "-"}/15</strong>
            </div>
          </div>
        ) : (
          <p className="cc-muted">এখনও কোনো ভাইটালস রেকর্ড করা হয়নি। উপরে “+ নতুন রেকর্ড” বাটনে ক্লিক করুন।</p>
        )}
      </section>
      <section className="cc-section" aria-label="Critical alerts">
        {error ? <Alert>{error}</Alert> : null}
        {alerts.length === 0 ? (
          <p className="cc-muted">বর্তমানে কোনো সক্রিয় ক্রিটিক্যাল অ্যালার্ট নেই (Vitals Stable)</p>
        ) : (
          alerts.map((a) => (
            <div key={a.id} className={a.status === "RESOLVED" ? "cc-alert cc-alert-done" : "cc-alert"}>
              <Badge tone={a.level === "CRITICAL" ? "danger" : "warning"}>{a.level}</Badge>
              <span>{a.alert_text}</span>
              <Badge tone="neutral">{a.status}</Badge>
              {a.status === "RESOLVED" ? (
                <span className="cc-muted">✓ অ্যালার্ট নিষ্পত্তি হয়েছে</span>
              ) : (
                <Button size="sm" variant="secondary" onClick={() => void step(a)}>
                  {ALERT_STEPS[a.status].label}
                </Button>
              )}
            </div>
          ))
        )}
      </section>
      <div className="cc-row">
        <Button variant="secondary" onClick={() => onClosing("transferred")}>
          ওয়ার্ডে স্থানান্তর (Transfer)
        </Button>
        <Button variant="danger" onClick={() => onClosing("discharged")}>
          আইসিইউ ছাড়পত্র (Discharge)
        </Button>
        <a className="vh-btn vh-btn-ghost vh-btn-md" href={`/app/patients/preview?id=${encodeURIComponent(admission.patient_id)}`}>
          সম্পূর্ণ ক্লিনিক্যাল চার্ট (Open Chart)
        </a>
      </div>
    </Dialog>
  );
}
