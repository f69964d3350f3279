import { getDischargeSummary } from "../ipd/api";
import type { Inpatient } from "../ipd/types";
import { folderFromSummary, type DischargeFolderData } from "./discharge-folder-data";

const NOT_FOUND = "Discharge certificate not found.";

export type FolderLoad = { folder: DischargeFolderData } | { error: string } | null;

// The visit's newest stored summary, or the draft of a stay without one. Another failure is
// shown; a thrown error is only logged and nothing opens.
export async function loadDischargeFolder(inpatient: Inpatient, now: Date = new Date()): Promise<FolderLoad> {
  try {
    const r = await getDischargeSummary(inpatient.id);
    if (r.success) return { folder: folderFromSummary(inpatient, r.data.summary, now) };
    if (r.error === NOT_FOUND) return { folder: folderFromSummary(inpatient, null, now) };
    return { error: r.error || "Error retrieving discharge summary." };
  } catch (e) {
    console.error("[DischargeFolder] summary lookup failed:", e);
    return null;
  }
}
