// Forms the user typed into since they were last submitted or reset.
const dirtyForms = new Set<HTMLFormElement>();
let tracking = false;

function formOf(target: EventTarget | null): HTMLFormElement | null {
  if (!(target instanceof Element)) return null;
  if (target instanceof HTMLFormElement) return target;
  return (target as HTMLInputElement).form ?? target.closest("form");
}

export function trackUnsavedInput(doc: Document = document): void {
  if (tracking) return;
  tracking = true;
  const markDirty = (e: Event) => {
    const form = formOf(e.target);
    if (form) dirtyForms.add(form);
  };
  const markClean = (e: Event) => {
    const form = formOf(e.target);
    if (form) dirtyForms.delete(form);
  };
  doc.addEventListener("input", markDirty, true);
  doc.addEventListener("change", markDirty, true);
  doc.addEventListener("submit", markClean, true);
  doc.addEventListener("reset", markClean, true);
}

export function hasUnsavedInput(): boolean {
  for (const form of [...dirtyForms]) if (!form.isConnected) dirtyForms.delete(form);
  return dirtyForms.size > 0;
}
