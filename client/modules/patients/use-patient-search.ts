import { useEffect, useState } from "react";
import { searchPatients } from "./api";
import type { PatientRow } from "./types";

// How many patients of the registry match: exact, or at least `count` when `capped`.
export type RegistryTotal = { count: number; capped: boolean };

export type PatientSearch = { hits: PatientRow[]; total: RegistryTotal | null };

const none: PatientSearch = { hits: [], total: null };

// The whole registry searched as the user types: from two characters, a short pause after the
// last keystroke, first hits only; the total only when asked for (`withTotal`). An answer to
// an older text never replaces a newer one.
export function usePatientSearch(
  text: string,
  options: { enabled?: boolean; pageSize: number; delayMs: number; withTotal?: boolean },
): PatientSearch {
  const { enabled = true, pageSize, delayMs, withTotal = false } = options;
  const [found, setFound] = useState<PatientSearch>(none);
  useEffect(() => {
    const query = text.trim();
    if (!enabled || query.length < 2) {
      setFound(none);
      return;
    }
    let live = true;
    const timer = window.setTimeout(async () => {
      const r = await searchPatients({ query, page: 1, pageSize, countTotal: withTotal });
      if (!live) return;
      if (!r.success) return setFound(none);
      const { patients, totalCount, totalCountCapped } = r.data;
      setFound({ hits: patients, total: totalCount === null ? null : { count: totalCount, capped: totalCountCapped === true } });
    }, delayMs);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [text, enabled, pageSize, delayMs, withTotal]);
  return found;
}
