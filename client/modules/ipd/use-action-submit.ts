import { useState, type FormEvent } from "react";
import type { ActionResult } from "../../core/backend/actions";

// A dialog's submission: busy while it runs, the service's error (else `failed`) or the thrown
// message (else `thrown`) shown in the dialog, `onDone` with the answer on success.
export function useActionSubmit<T>(
  send: () => Promise<ActionResult<T>>,
  texts: { failed: string; thrown: string },
  onDone: (data: T) => void,
) {
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError("");
    setSaving(true);
    try {
      const r = await send();
      if (r.success) onDone(r.data);
      else setError(r.error || texts.failed);
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : texts.thrown);
    } finally {
      setSaving(false);
    }
  };
  return { error, saving, submit };
}
