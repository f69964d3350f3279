import { useState, type FormEvent } from "react";
import { Dialog, FormDialogFooter, TextAreaField } from "../../core/ui";
import { rejectCommission } from "./api";
import type { Commission } from "./types";

export function RejectDialog({ commission, onClose, onDone, onError }: {
  commission: Commission;
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}) {
  const [reason, setReason] = useState("");
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setSaving(true);
    try {
      const result = await rejectCommission(commission.id, reason.trim());
      if (result.success) onDone("Commission rejected.");
      else onError(result.error || "Failed to reject commission.");
    } catch {
      onError("An unexpected error occurred while rejecting commission.");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title="Reject Commission Claim"
      onClose={onClose}
      footer={
        <FormDialogFooter
          formId="ref-reject"
          saving={saving}
          submitLabel="Confirm Rejection"
          savingLabel="Confirm Rejection"
          onCancel={onClose}
          submitDisabled={reason.trim().length < 3}
        />
      }
    >
      <form id="ref-reject" className="ref-form" onSubmit={submit}>
        <p>
          Rejecting this commission will cancel the accrual and prevent any payout for partner{" "}
          <strong>{commission.referral_name_snapshot}</strong>.
        </p>
        <TextAreaField
          label="Rejection Reason *"
          value={reason}
          placeholder="Enter supervisory reason for rejection..."
          onChange={(e) => setReason(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
