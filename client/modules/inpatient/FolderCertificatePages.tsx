import { hospitalDistrict, HOSPITAL_METADATA } from "../../core/hospital";
import { generateSvgBarcode } from "../../core/print/barcode";
import type { DischargeFolderData } from "./discharge-folder-data";
import { addressParts, folderDate, folderTime, presentingItems } from "./discharge-folder-layout";
import { Emblem, FolderPage, hospitalPhones, Line, Signature } from "./FolderParts";

// Pages 1 and 2 of the discharge folder: the certificate and the clinical summary.

export const admissionTime = (f: DischargeFolderData) => f.admissionTimeStr || folderTime(f.admissionDateStr);
export const dischargeTime = (f: DischargeFolderData) => f.dischargeTimeStr || folderTime(f.dischargeDateStr);

export function CertificatePage({ folder }: { folder: DischargeFolderData }) {
  const h = HOSPITAL_METADATA;
  const p = folder.patient;
  const address = addressParts(p, hospitalDistrict());
  const suffering = folder.finalDiagnosis || folder.admissionDiagnosis || "—";
  const consultant = [
    folder.consultantDoctorName,
    folder.consultantDesignation ? ` (${folder.consultantDesignation})` : "",
    folder.bmdcRegNumber ? ` [BMDC: ${folder.bmdcRegNumber}]` : "",
  ].join("");
  const barcode = generateSvgBarcode(folder.admissionNumber || p.patientCode, 24);
  return (
    <FolderPage name="Page 1: Discharge Certificate" draft={folder.draft}>
      <header className="dcf-hospital">
        <Emblem size={56} />
        <p className="dcf-bn-name" lang="bn">
          {h.banglaName}
        </p>
        <p className="dcf-en-name">{h.name.toUpperCase()}</p>
        <p lang="bn">{h.address}</p>
        <p>{hospitalPhones()}</p>
      </header>
      <h2 className="dcf-banner">DISCHARGE CERTIFICATE</h2>
      <div className="dcf-row">
        <span>
          Patient ID: <strong>{p.patientCode}</strong>
        </span>
        <span>
          Bed/Cabin no: <strong>{`${folder.wardName} - #${folder.bedNumber}`}</strong>
        </span>
        <span>
          Date: <strong>{folderDate(folder.dischargeDateStr)}</strong>
        </span>
      </div>
      <div className="dcf-certificate">
        <p>
          <Line caption="Certified that Ms/Mrs/Miss" value={p.name.toUpperCase()} wide />
          <Line caption="Age" value={p.age === null ? "—" : `${p.age} Y`} />
        </p>
        <p>
          <Line caption="Son/daughter/wife of Mr." value={p.guardianName} empty="—" wide />
        </p>
        <p>
          <Line caption="of Village" value={address.village} empty="—" wide />
          <Line caption="Post" value={address.postOffice} empty="—" />
        </p>
        <p>
          <Line caption="P.S" value={address.policeStation} empty="—" wide />
          <Line caption="District" value={address.district} empty="—" />
        </p>
        <p>
          <Line caption="Was admitted in this Hospital on" value={folderDate(folder.admissionDateStr)} wide />
          <Line caption="at" value={admissionTime(folder)} />
        </p>
        <p>
          <Line caption="and discharged on" value={folderDate(folder.dischargeDateStr)} wide />
          <Line caption="at" value={dischargeTime(folder)} />
        </p>
        <p>
          <Line caption="He/ She was suffering from" value={suffering} wide />
        </p>
        {folder.admissionDiagnosis && folder.admissionDiagnosis !== folder.finalDiagnosis ? (
          <p className="dcf-small">
            <Line caption="Admission Diagnosis:" value={folder.admissionDiagnosis} wide />
          </p>
        ) : null}
        <p>
          <Line caption="NAME OF THE CONSULTANT" value={consultant} wide />
        </p>
      </div>
      <footer className="dcf-certificate-foot">
        <div className="dcf-barcode-block">
          <span className="dcf-barcode" dangerouslySetInnerHTML={{ __html: barcode }} />
          <span>Admission Ref: {folder.admissionNumber}</span>
          <span>BMDC Reg: {folder.bmdcRegNumber || "Verified"}</span>
        </div>
        <Signature caption="SIGNATURE OF DOCTOR ON DUTY" name={folder.dutyDoctorName || "Duty Medical Officer"} />
      </footer>
    </FolderPage>
  );
}

const DEFAULT_INVESTIGATIONS =
  "CBC: Hb, TLC, DLC, Platelets normal/evaluated. RBS, Serum Creatinine, Urine R/E, Blood Grouping & USG report reviewed.";

export function SummaryPage({ folder }: { folder: DischargeFolderData }) {
  const p = folder.patient;
  const op = folder.operationDetails;
  const baby = folder.babyNote;
  const items = presentingItems(folder);
  return (
    <FolderPage name="Page 2: Summary & OT" draft={folder.draft}>
      <h2 className="dcf-banner">DISCHARGE SUMMARY</h2>
      <p className="dcf-subline">
        {`Patient: ${p.name} (${p.patientCode}) • Bed: ${folder.wardName} #${folder.bedNumber} • Date: ${folderDate(folder.dischargeDateStr)}`}
      </p>
      <h3 className="dcf-heading">1. PRESENTING FEATURES :</h3>
      <ol className="dcf-items">
        {items.map((item, i) => (
          <li key={i}>
            <span className="dcf-item-mark">{"abcd"[i]}.</span> {item}
          </li>
        ))}
      </ol>
      <h3 className="dcf-heading">2. INVESTIGATIONS :</h3>
      <p className="dcf-text">{folder.investigationsSummary || DEFAULT_INVESTIGATIONS}</p>
      <div className="dcf-block">
        <p>
          <Line caption="a. (1) Date :" value={op ? folderDate(op.operationDate) : ""} />
          <Line caption="(2) Time :" value={op?.operationTime ?? ""} />
        </p>
        <p>
          <Line caption="b. Indication :" value={op ? op.indication || folder.finalDiagnosis : ""} wide />
        </p>
        <p>
          <Line caption="c. Operation :" value={op?.operationName ?? ""} wide />
        </p>
        <p>
          <Line caption="d. Surgeon :" value={op ? op.surgeonName || folder.consultantDoctorName : ""} wide />
        </p>
        <p>
          <Line caption="e. Assistants (1) :" value={op ? op.assistantSurgeon1 || op.assistantSurgeons : ""} />
          <Line caption="(2) :" value={op?.assistantSurgeon2 ?? ""} />
        </p>
        <p>
          <Line caption="f. Anaesthesist :" value={op?.anaesthetistName ?? ""} />
          <Line caption="g. Anaesthesia :" value={op?.anaesthesiaType ?? ""} />
        </p>
        <p>
          <Line caption="g. Findings & Procedure :" value={op?.operativeFindings ?? ""} wide />
        </p>
      </div>
      <div className="dcf-block">
        <p>
          <span className="dcf-caption dcf-strong">Baby Note :</span>
          <Line caption="Sex :" value={baby ? baby.sex.toUpperCase() : ""} />
          <Line caption="Wt :" value={baby?.weightKg ? `${baby.weightKg} kg` : ""} />
          <Line caption="A/S :" value={baby?.apgarScore ?? ""} />
        </p>
        {baby?.notes ? <p className="dcf-text">Note: {baby.notes}</p> : null}
      </div>
      <div className="dcf-signatures">
        <Signature caption="Duty Doctor / Medical Officer" name={folder.dutyDoctorName || "Velmora Hospital"} />
        <Signature caption="Attending Consultant / Surgeon" name={folder.consultantDoctorName} />
      </div>
    </FolderPage>
  );
}
