import { formatCurrencyBDT } from "../../core/format";
import { Icon } from "../../core/ui";
import { bedBadge, bedRate, cabinBadge, cabinIsVacant, cabinRate } from "./board-rules";
import type { Assignment, Bed, Cabin } from "./types";

const TONES: Record<string, string> = { VACANT: "vacant", OCCUPIED: "occupied", CLEANING: "cleaning", MAINTENANCE: "maintenance" };

function Patient({ assignment, withPhone }: { assignment: Assignment; withPhone: boolean }) {
  const p = assignment.patient;
  return (
    <span className="bd-card-patient">
      <strong>{p?.full_name || "ভর্তি রোগী (Patient Admitted)"}</strong>
      <span className="bd-muted">{withPhone ? `${p?.patient_code ?? ""} • ${p?.phone ?? ""}` : p?.patient_code ?? ""}</span>
    </span>
  );
}

function EditButton({ title, onEdit }: { title: string; onEdit: () => void }) {
  return (
    <button type="button" className="vh-icon-btn bd-card-edit" title={title} aria-label={title} onClick={onEdit}>
      <Icon name="edit" size={16} />
    </button>
  );
}

export function BedCard({ bed, onOpen, onEdit }: { bed: Bed; onOpen: () => void; onEdit: () => void }) {
  const a = bed.current_assignment;
  const foot = a ? (
    <Patient assignment={a} withPhone />
  ) : bed.status === "CLEANING" ? (
    "হাউসকিপিং ক্লিনিং চলছে"
  ) : bed.status === "MAINTENANCE" ? (
    "মেরামতে আছে (Unusable)"
  ) : (
    <span className="bd-assign">+ রোগী বরাদ্দ করুন (Assign Bed) →</span>
  );
  return (
    <article className={`bd-card bd-${TONES[bed.status] ?? "vacant"}`} data-unit={bed.bed_number}>
      <button type="button" className="bd-card-main" onClick={onOpen}>
        <span className="bd-card-head">
          <span className="bd-card-type">{bed.bed_type?.name || "General"}</span>
          <span className={`bd-badge bd-badge-${TONES[bed.status] ?? "vacant"}`}>{bedBadge(bed)}</span>
        </span>
        <strong className="bd-card-number">{bed.bed_number}</strong>
        <span className="bd-card-rate">
          দৈনিক ভাড়া: <strong>{formatCurrencyBDT(bedRate(bed))}</strong>
        </span>
        <span className="bd-card-foot">{foot}</span>
      </button>
      <EditButton title="বেড পরিবর্তন বা ডিলিট করুন (Edit/Delete Bed)" onEdit={onEdit} />
    </article>
  );
}

export function CabinCard({ cabin, onOpen, onEdit }: { cabin: Cabin; onOpen: () => void; onEdit: () => void }) {
  const a = cabin.current_assignment;
  const vacant = cabinIsVacant(cabin);
  const tone = vacant ? "vacant" : cabin.status === "OCCUPIED" ? "occupied" : "cleaning";
  const foot = a ? (
    <Patient assignment={a} withPhone={false} />
  ) : vacant ? (
    <span className="bd-assign">+ কেবিন বরাদ্দ করুন (Assign Cabin) →</span>
  ) : (
    "হাউসকিপিং ক্লিনিং চলছে"
  );
  return (
    <article className={`bd-card bd-${tone}`} data-unit={cabin.cabin_number}>
      <button type="button" className="bd-card-main" onClick={onOpen}>
        <span className="bd-card-head">
          <span className="bd-card-type">{`Floor ${cabin.floor_number} • ${cabin.cabin_type}`}</span>
          <span className={`bd-badge bd-badge-${tone}`}>{cabinBadge(cabin)}</span>
        </span>
        <strong className="bd-card-number">{cabin.cabin_number}</strong>
        <span className="bd-card-rate">
          ভাড়া: <strong>{formatCurrencyBDT(cabinRate(cabin, 0))}</strong>/দিন
        </span>
        <span className="bd-card-foot">{foot}</span>
      </button>
      <EditButton title="কেবিন পরিবর্তন বা ডিলিট করুন (Edit/Delete Cabin)" onEdit={onEdit} />
    </article>
  );
}
