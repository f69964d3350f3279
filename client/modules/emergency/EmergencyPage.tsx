import { useCallback, useEffect, useMemo, useState } from "react";
import { HOSPITAL_METADATA } from "../../core/hospital";
import { Alert, Badge, Button, Icon, useToast } from "../../core/ui";
import { getEmergencyCases } from "./api";
import { caseCard, icuLink, otLink, zoneCounts, type CaseCard } from "./case-rules";
import { CloseCaseDialog } from "./CloseCaseDialog";
import { RegistrationDialog } from "./RegistrationDialog";
import type { Triage } from "./types";
import "./emergency.css";

export default function EmergencyPage() {
  const [cards, setCards] = useState<CaseCard[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const [registering, setRegistering] = useState(false);
  const [closing, setClosing] = useState<CaseCard | null>(null);
  const [triage, setTriage] = useState<Triage>("RED");
  const { toast, showToast } = useToast();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const r = await getEmergencyCases();
      if (r.success) {
        setCards(r.data.map(caseCard));
        setError("");
      } else setError(r.error || "Failed to load live emergency cases.");
    } catch {
      setError("Error connecting to emergency records.");
    } finally {
      setLoading(false);
    }
  }, []);
  useEffect(() => {
    void load();
  }, [load]);

  const zones = useMemo(() => zoneCounts(cards), [cards]);

  return (
    <div>
      <div className="er-header">
        <div>
          <Badge tone="danger">24/7 Red-Zone Trauma Console</Badge>
          <h1 className="vh-page-title">Emergency Department &amp; Critical Triage</h1>
          <p className="vh-page-subtitle">Immediate resuscitation priority tagging (Red / Yellow / Green) and emergency OT standby alerts.</p>
        </div>
        <div className="er-row">
          <Button variant="danger" onClick={() => setRegistering(true)}>
            Fast Emergency Triage Intake
          </Button>
          <div className="er-hotline">{`Hotline: ${HOSPITAL_METADATA.emergencyHotline}`}</div>
        </div>
      </div>
      <div className="er-zones">
        <div className="er-zone er-red">
          <span>RED ZONE (Resuscitation / Immediate)</span>
          <strong>{`${zones.red} Active Patients`}</strong>
          <small>Immediate doctor intervention required</small>
        </div>
        <div className="er-zone er-yellow">
          <span>YELLOW ZONE (Urgent / 30 Mins)</span>
          <strong>{`${zones.yellow} Patients`}</strong>
          <small>Under observation &amp; investigations</small>
        </div>
        <div className="er-zone er-green">
          <span>GREEN ZONE (Minor / Non-urgent)</span>
          <strong>{`${zones.green} Patients`}</strong>
          <small>Triage queue clear</small>
        </div>
      </div>
      {error ? <Alert>{error}</Alert> : null}
      <div className="er-row">
        <h2>Active Emergency Triage Cases in Casualty</h2>
        <Button variant="secondary" size="sm" disabled={loading} onClick={() => void load()}>
          <span className={loading ? "er-spin" : undefined}>
            <Icon name="refresh" size={14} />
          </span>{" "}
          Refresh
        </Button>
      </div>
      {loading && cards.length === 0 ? (
        <p className="er-muted">Loading real-time emergency records from database...</p>
      ) : cards.length === 0 ? (
        <p className="er-muted">No active emergency triage patients in casualty at this moment.</p>
      ) : (
        <div className="er-cards">
          {cards.map((c) => (
            <article key={c.id} className={c.severity === "RED" ? "er-card er-card-red" : "er-card er-card-amber"} data-case={c.code}>
              <div className="er-row">
                <span className="er-code">{c.code}</span>
                <span className={c.severity === "RED" ? "er-priority er-pulse" : "er-priority"}>{`Priority: ${c.severity}`}</span>
                <span className="er-muted">{c.time}</span>
              </div>
              <h3>{c.name}</h3>
              <p>
                <strong>Condition:</strong> {c.condition}
              </p>
              <p className="er-muted">{`Attending Specialist: ${c.assignedDoctor}`}</p>
              <div className="er-row">
                <a href={icuLink(c)}>Transfer to ICU →</a>
                <a href={otLink(c)}>Rush to OT →</a>
                <Button size="sm" variant="ghost" onClick={() => setClosing(c)}>
                  Close Case
                </Button>
              </div>
            </article>
          ))}
        </div>
      )}
      {registering ? (
        <RegistrationDialog
          triage={triage}
          onTriage={setTriage}
          onClose={() => setRegistering(false)}
          onDone={() => {
            setRegistering(false);
            showToast("Emergency casualty intake registered successfully!");
            void load();
          }}
          onFailed={(message) => {
            setError(message);
            showToast(message, "error");
          }}
        />
      ) : null}
      {closing ? (
        <CloseCaseDialog
          card={closing}
          onClose={() => setClosing(null)}
          onDone={() => {
            setClosing(null);
            showToast(`Emergency case ${closing.code} closed.`);
            void load();
          }}
        />
      ) : null}
      {toast}
    </div>
  );
}
