import { useCallback, useEffect, useState } from "react";
import { formatDateBDT } from "../../core/format";
import { uuidFromAddress } from "../../core/ids";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { Alert, Badge, Button, Card, PageHeader } from "../../core/ui";
import { DischargeFolder } from "../inpatient/DischargeFolder";
import { folderFromDischargeForm, type DischargeFolderData } from "../inpatient/discharge-folder-data";
import { loadDischargeFolder } from "../inpatient/discharge-folder-load";
import type { Doctor } from "../outpatient/types";
import { AdmissionDialog } from "./AdmissionDialog";
import { getDoctors, getIpdConsole, getReferralAgents } from "./api";
import { BedTransferDialog } from "./BedTransferDialog";
import { DischargeDialog } from "./DischargeDialog";
import type { IpdConsole, Inpatient, ReferralAgent } from "./types";
import "./ipd.css";

type Open = "admit" | "transfer" | "discharge" | null;

const CARE_PLAN =
  "Continuous vital signs monitoring every 4 hours. Daily medical officer rounds. Nursing intake/output chart maintenance. Medications administered as per consultant orders.";

export default function IpdConsolePage() {
  const [data, setData] = useState<IpdConsole>({ inpatients: [], beds: [] });
  const [doctors, setDoctors] = useState<Doctor[]>([]);
  const [agents, setAgents] = useState<ReferralAgent[]>([]);
  const [loading, setLoading] = useState(true);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  // A casualty card or an OPD desk sends its patient here to be admitted.
  const [admitPatient, setAdmitPatient] = useState(() => uuidFromAddress("patientId") ?? "");
  const [open, setOpen] = useState<Open>(admitPatient ? "admit" : null);
  const [folder, setFolder] = useState<DischargeFolderData | null>(null);
  const [success, setSuccess] = useState("");
  const [error, setError] = useState("");

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const [view, doctorList, agentList] = await Promise.all([getIpdConsole(), getDoctors(), getReferralAgents()]);
      if (!view.success) {
        setError("Failed to load IPD patient and bed directory.");
        return;
      }
      setData(view.data);
      setSelectedId((current) =>
        view.data.inpatients.some((p) => p.id === current) ? current : (view.data.inpatients[0]?.id ?? null),
      );
      if (doctorList.success) setDoctors(doctorList.data.doctors);
      if (agentList.success) setAgents(agentList.data.referralAgents ?? []);
    } catch {
      setError("Failed to load IPD patient and bed directory.");
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const closeFolder = useCallback(() => setFolder(null), []);
  const openDialog = (dialog: Open) => {
    setSuccess("");
    setError("");
    setOpen(dialog);
  };
  const succeeded = (message: string) => {
    setOpen(null);
    setSuccess(message);
    void load();
  };
  const selected = data.inpatients.find((p) => p.id === selectedId) ?? null;
  // The one way into the discharge certificate folder.
  const openFolder = async (inpatient: Inpatient) => {
    setSuccess("");
    setError("");
    const loaded = await loadDischargeFolder(inpatient);
    if (loaded && "folder" in loaded) setFolder(loaded.folder);
    else if (loaded) setError(loaded.error);
  };

  return (
    <div className="ipd-page">
      <div className="vh-no-print">
        <p className="ipd-eyebrow">Inpatient Care &amp; Hospital Rounds</p>
        <PageHeader
          title="IPD Inpatient Admissions & Discharge Console"
          subtitle="Real-time bed allocations, inter-ward transfers, clinical rounds, and computer-generated discharge certificates."
          actions={<Button onClick={() => openDialog("admit")}>New IPD Admission</Button>}
        />
        {success ? <Alert tone="success">{success}</Alert> : null}
        {error ? <Alert>{error}</Alert> : null}
      </div>

      <div className="ipd-layout">
        <Card title={`Currently Admitted Inpatients (${data.inpatients.length})`} className="ipd-list vh-no-print">
          {loading && data.inpatients.length === 0 ? (
            <p className="ipd-muted">Loading active inpatients...</p>
          ) : data.inpatients.length === 0 ? (
            <div className="ipd-empty">
              <strong>No active inpatient admissions</strong>
              <p className="ipd-muted">Click "New IPD Admission" above to admit a patient.</p>
            </div>
          ) : (
            <ul className="ipd-items">
              {data.inpatients.map((p) => (
                <li key={p.id}>
                  <button
                    type="button"
                    className={p.id === selectedId ? "ipd-item ipd-item-active" : "ipd-item"}
                    aria-pressed={p.id === selectedId}
                    onClick={() => setSelectedId(p.id)}
                  >
                    <span className="ipd-item-top">
                      <span className="ipd-bed">{p.bed_number}</span>
                      <Badge tone="info">Inpatient</Badge>
                    </span>
                    <span className="ipd-item-name">{p.patient_name}</span>
                    <span className="ipd-muted">
                      {p.ward_name} • Code: {p.patient_code}
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </Card>

        {selected ? (
          <InpatientDetail
            inpatient={selected}
            onTransfer={() => openDialog("transfer")}
            onDischarge={() => openDialog("discharge")}
            onCertificate={() => void openFolder(selected)}
          />
        ) : (
          <Card className="ipd-detail">
            <p className="ipd-muted">Select an admitted inpatient from the list on the left to view clinical records.</p>
          </Card>
        )}
      </div>

      {open === "admit" ? (
        <AdmissionDialog
          beds={data.beds}
          agents={agents}
          initialPatient={admitPatient}
          onClose={() => {
            setOpen(null);
            setAdmitPatient("");
          }}
          onAdmitted={(message) => {
            setAdmitPatient("");
            succeeded(message);
          }}
        />
      ) : null}
      {open === "transfer" && selected ? (
        <BedTransferDialog inpatient={selected} beds={data.beds} onClose={() => setOpen(null)} onTransferred={succeeded} />
      ) : null}
      {open === "discharge" && selected ? (
        <DischargeDialog
          inpatient={selected}
          doctors={doctors}
          onClose={() => setOpen(null)}
          onDischarged={(message, form) => {
            setFolder(folderFromDischargeForm(selected, form, new Date()));
            succeeded(message);
          }}
        />
      ) : null}
      {folder ? <DischargeFolder folder={folder} onClose={closeFolder} /> : null}
    </div>
  );
}

function InpatientDetail({ inpatient, onTransfer, onDischarge, onCertificate }: {
  inpatient: Inpatient;
  onTransfer: () => void;
  onDischarge: () => void;
  onCertificate: () => void;
}) {
  return (
    <Card className="ipd-detail">
      <div className="ipd-detail-head vh-no-print">
        <div>
          <h2 className="ipd-title">Inpatient Admission: {inpatient.patient_name}</h2>
          <p className="ipd-muted">
            Visit: {inpatient.visit_number} • Bed: {inpatient.bed_number}
          </p>
        </div>
        <div className="ipd-actions">
          <Button variant="secondary" size="sm" onClick={onTransfer}>
            Bed Transfer
          </Button>
          <Button variant="danger" size="sm" onClick={onDischarge}>
            Discharge
          </Button>
          <Button variant="secondary" size="sm" onClick={onCertificate}>
            Discharge Certificate
          </Button>
          <Button variant="secondary" size="sm" onClick={() => window.print()}>
            Print Sheet
          </Button>
        </div>
      </div>
      <article className="ipd-sheet">
        <div className="vh-print-only">
          <HospitalPrintHeader
            documentTitle="INPATIENT ADMISSION & CLINICAL SUMMARY"
            documentNumber={inpatient.visit_number}
            dateStr={formatDateBDT(inpatient.admitted_at)}
          />
        </div>
        <div className="ipd-sheet-grid">
          <section>
            <h3>Patient Demographics</h3>
            <p className="ipd-strong">{inpatient.patient_name}</p>
            <p>
              ID: {inpatient.patient_code} | Gender: {inpatient.gender}
            </p>
          </section>
          <section>
            <h3>Bed / Ward Location</h3>
            <p className="ipd-strong">
              {inpatient.bed_number} ({inpatient.ward_name})
            </p>
            <p>Admitted: {formatDateBDT(inpatient.admitted_at)}</p>
          </section>
        </div>
        <section>
          <h3>Provisional / Admission Diagnosis:</h3>
          <p>{inpatient.provisional_diagnosis}</p>
        </section>
        <section>
          <h3>Inpatient Care Plan &amp; Ward Protocol:</h3>
          <p>{CARE_PLAN}</p>
        </section>
        <div className="vh-print-only">
          <HospitalPrintFooter />
        </div>
      </article>
    </Card>
  );
}
