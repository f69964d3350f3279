import { Alert } from "../../core/ui";
import { sectionState, type PatientRecordCard, type SectionAnswer } from "./record-cards";
import type { PatientRow } from "./types";

// A card's content, or the reason it has none: a refusal is never shown as an empty record.
export function RecordCardBody({ card, answer, patient }: { card: PatientRecordCard; answer: SectionAnswer; patient: PatientRow }) {
  const state = sectionState(answer, card.section);
  if (state.kind === "restricted") return <Alert tone="warning">আপনার এই অংশ দেখার অনুমতি নেই। (You do not have permission to view this section.)</Alert>;
  if (state.kind === "unavailable") return <Alert>এই অংশটি লোড করা যায়নি। (This section could not be loaded. Refresh to try again.)</Alert>;
  if (state.kind === "absent") return null;
  return <>{card.render(state.data, { patient })}</>;
}
