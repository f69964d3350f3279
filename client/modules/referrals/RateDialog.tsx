import { useState, type FormEvent } from "react";
import { Dialog, FormDialogFooter, TextField } from "../../core/ui";
import { updateReferralAgentRate } from "./api";
import { RateSlider } from "./RateSlider";
import type { ReferralAgent } from "./types";

export function RateDialog({ agent, onClose, onDone, onError }: {
  agent: ReferralAgent;
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}) {
  const [rate, setRate] = useState(Math.round(Number(agent.commission_rate_percent) || 10));
  const [reason, setReason] = useState("");
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setSaving(true);
    try {
      const result = await updateReferralAgentRate(agent.id, rate, reason.trim() || "Management rate review");
      if (result.success) onDone("Commission rate updated successfully. Future invoices will reflect this new rate.");
      else onError(result.error || "Failed to update commission rate.");
    } catch {
      onError("Failed to update commission rate.");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title="Adjust Commission Rate"
      onClose={onClose}
      footer={<FormDialogFooter formId="ref-rate" saving={saving} submitLabel="Save Rate & Log Audit" savingLabel="Updating..." onCancel={onClose} />}
    >
      <form id="ref-rate" className="ref-form" onSubmit={submit}>
        <p className="ref-muted">Historical commissions remain immutable. Only future invoices will use the new rate.</p>
        <p>
          {agent.full_name} ({agent.agent_code}) — Current Effective Rate: <strong>{agent.commission_rate_percent}%</strong>
        </p>
        <RateSlider label="New Rate (%): " value={rate} onChange={setRate} />
        <TextField
          label="Reason for Adjustment"
          required
          value={reason}
          placeholder="e.g. Annual contractual rate adjustment"
          onChange={(e) => setReason(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
