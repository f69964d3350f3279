import { useState, type FormEvent } from "react";
import { Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import { createReferralAgent } from "./api";
import { RateSlider } from "./RateSlider";
import { AGENT_TYPES } from "./referral-rules";
import type { AgentType } from "./types";

const EMPTY = {
  fullName: "",
  agentType: "COMMUNITY_PC" as AgentType,
  phone: "",
  email: "",
  registrationNo: "",
  ethics: false,
  complianceNotes: "",
  rate: 10,
  address: "",
  eligible: true,
};

export function RegisterPartnerDialog({ isOpen, onClose, onDone, onError }: {
  isOpen: boolean;
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}) {
  const [form, setForm] = useState(EMPTY);
  const [saving, setSaving] = useState(false);
  const set = <K extends keyof typeof EMPTY>(key: K, value: (typeof EMPTY)[K]) => setForm((f) => ({ ...f, [key]: value }));
  const doctor = form.agentType === "DOCTOR";

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setSaving(true);
    try {
      const optional = (v: string) => (v.trim() ? v.trim() : undefined);
      const result = await createReferralAgent({
        fullName: form.fullName,
        agentType: form.agentType,
        phone: form.phone,
        email: optional(form.email),
        address: optional(form.address),
        commissionRatePercent: form.rate,
        isCommissionEligible: form.eligible,
        ...(doctor
          ? {
              professionalRegistrationNo: optional(form.registrationNo),
              bmdcEthicsAcknowledged: form.ethics,
              complianceNotes: optional(form.complianceNotes),
            }
          : {}),
      });
      if (result.success) {
        setForm(EMPTY);
        onDone(`Referral Agent ${result.data.agent_code} registered successfully.`);
      } else onError(result.error || "Failed to create referral agent.");
    } catch {
      onError("Failed to create referral agent.");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Register Referral Partner"
      onClose={onClose}
      size="lg"
      footer={
        <FormDialogFooter formId="ref-register" saving={saving} submitLabel="Confirm & Generate Code" savingLabel="Registering..." onCancel={onClose} />
      }
    >
      <form id="ref-register" className="ref-form" onSubmit={submit}>
        <p className="ref-muted">Unique Profile ID and sequence-backed code (REF-XXXXX) will be generated automatically.</p>
        <div className="ref-two">
          <TextField label="Full Name" required value={form.fullName} placeholder="Dr. Mahbubur Rahman" onChange={(e) => set("fullName", e.target.value)} />
          <SelectField
            label="Partner Type"
            required
            value={form.agentType}
            options={AGENT_TYPES.map((t) => ({ value: t.value, label: t.formLabel }))}
            onChange={(e) => set("agentType", e.target.value as AgentType)}
          />
          <TextField label="Phone Number" required value={form.phone} placeholder="01712345678" onChange={(e) => set("phone", e.target.value)} />
          <TextField label="Email Address" type="email" value={form.email} placeholder="referrer@example.com" onChange={(e) => set("email", e.target.value)} />
        </div>
        {doctor ? (
          <>
            <TextField label="BM&DC Registration No." value={form.registrationNo} placeholder="e.g. A-12345" onChange={(e) => set("registrationNo", e.target.value)} />
            <fieldset className="ref-ethics">
              <legend>BM&DC Medical Ethics Governance</legend>
              <label className="ref-check">
                <input type="checkbox" checked={form.ethics} onChange={(e) => set("ethics", e.target.checked)} />
                Doctor confirms compliance with Bangladesh Medical &amp; Dental Council (BM&amp;DC) Code of Ethics regarding patient
                referral integrity and absence of unethical financial inducement.
              </label>
              <TextAreaField
                label="Ethics & Compliance Notes (Optional)"
                value={form.complianceNotes}
                placeholder="e.g. Verified BMDC Registration, Hospital Affiliation"
                onChange={(e) => set("complianceNotes", e.target.value)}
              />
            </fieldset>
          </>
        ) : null}
        <RateSlider label="Commission Rate (%): " value={form.rate} onChange={(rate) => set("rate", rate)} />
        <TextAreaField label="Postal Address" value={form.address} placeholder="Address or clinic location..." onChange={(e) => set("address", e.target.value)} />
        <label className="ref-check">
          <input type="checkbox" checked={form.eligible} onChange={(e) => set("eligible", e.target.checked)} />
          Approved for Referral Commission Program
        </label>
        <p className="ref-muted">
          {doctor
            ? "In accordance with BM&DC clinical ethics, doctor referral disbursements require hospital management compliance authorization."
            : "Enables automatic commission accrual on patient invoices."}
        </p>
      </form>
    </Dialog>
  );
}
