import type { PatientRecordCard } from "./record-cards";

// Every module's `patient-record-cards.tsx`, found at build time: adding a module's file is all
// it takes for its cards to appear.
const modules = import.meta.glob<{ patientRecordCards: PatientRecordCard[] }>("../*/patient-record-cards.tsx", { eager: true });

export const registeredRecordCards: readonly PatientRecordCard[] = Object.values(modules).flatMap((m) => m.patientRecordCards);
