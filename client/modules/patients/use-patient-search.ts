import { useEffect, useState } from "react";
import { searchPatients } from "./api";
import type { PatientRow } from "./types";

// The whole registry searched as the user types: from two characters, a short pause after the
// last keystroke, first hits only (no total count). An answer to an older text never replaces
// a newer one.
export function usePatientSearch(text: string, options: { enabled?: boolean; pageSize: number; delayMs: number }): PatientRow[] {
  const { enabled = true, pageSize, delayMs } = options;
  const [hits, setHits] = useState<PatientRow[]>([]);
  useEffect(() => {
    const query = text.trim();
    if (!enabled || query.length < 2) {
      setHits([]);
      return;
    }
    let live = true;
    const timer = window.setTimeout(async () => {
      const r = await searchPatients({ query, page: 1, pageSize, countTotal: false });
      if (live) setHits(r.success ? r.data.patients : []);
    }, delayMs);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [text, enabled, pageSize, delayMs]);
  return hits;
}
