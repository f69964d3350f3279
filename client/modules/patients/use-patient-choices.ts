import { useEffect, useMemo, useRef, useState } from "react";
import { usePatientSearch } from "./use-patient-search";
import type { PatientRow } from "./types";

type Pickable = Pick<PatientRow, "id">;

// A patient picker over the newest patients that also searches the whole registry: a typed
// text of two characters or more offers its hits instead, the chosen patient always stays
// among the options, and a search that misses the chosen one moves the choice to its first hit.
export function usePatientChoices<P extends Pickable>(options: {
  enabled: boolean;
  newest: P[];
  chosenId: string;
  onChoose: (id: string) => void;
}) {
  const { enabled, newest, chosenId, onChoose } = options;
  const [search, setSearch] = useState("");
  // A registry hit is a full patient row, of which every picker's patient type is a part.
  const hits = usePatientSearch(search, { enabled, pageSize: 20, delayMs: 250 }).hits as unknown as P[];
  const searching = search.trim().length >= 2;
  const known = useRef(new Map<string, P>());
  for (const p of [...newest, ...hits]) known.current.set(p.id, p);
  const choices = useMemo(() => {
    const list = searching ? hits : newest;
    const chosen = known.current.get(chosenId);
    return chosen && !list.some((p) => p.id === chosen.id) ? [chosen, ...list] : list;
  }, [searching, hits, newest, chosenId]);

  useEffect(() => {
    if (!enabled) setSearch("");
  }, [enabled]);
  useEffect(() => {
    if (searching && hits[0] && !hits.some((p) => p.id === chosenId)) onChoose(hits[0].id);
  }, [hits]);

  return { search, setSearch, choices, noMatch: searching && hits.length === 0, chosen: known.current.get(chosenId) };
}
