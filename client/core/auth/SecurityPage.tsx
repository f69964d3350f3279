import { useCallback, useEffect, useState, type FormEvent } from "react";
import type { EnrolledFactor, Factor } from "../backend/auth-client";
import { createClient } from "../backend/client";
import { formatDateBDT } from "../format";
import { invalidateCurrentUserSession } from "../session";
import { Alert } from "../ui/Alert";
import { Badge } from "../ui/Badge";
import { Button } from "../ui/Button";
import { Card, PageHeader } from "../ui/Card";
import { ConfirmDialog } from "../ui/ConfirmDialog";
import { TextField } from "../ui/Field";
import { Icon } from "../ui/icons";
import { Spinner } from "../ui/Spinner";
import { digitsOnly } from "./MfaPage";

type Notice = { tone: "danger" | "success"; text: string } | null;

export default function SecurityPage() {
  const client = createClient();
  const [level, setLevel] = useState("AAL1");
  const [factors, setFactors] = useState<Factor[] | null>(null);
  const [notice, setNotice] = useState<Notice>(null);
  const [enrolment, setEnrolment] = useState<EnrolledFactor | null>(null);
  const [starting, setStarting] = useState(false);
  const [code, setCode] = useState("");
  const [verifying, setVerifying] = useState(false);
  const [copied, setCopied] = useState(false);
  const [toDelete, setToDelete] = useState<Factor | null>(null);
  const [deleting, setDeleting] = useState(false);

  const load = useCallback(async () => {
    try {
      const [aal, list] = await Promise.all([client.auth.mfa.getAuthenticatorAssuranceLevel(), client.auth.mfa.listFactors()]);
      if (!aal.error && aal.data.currentLevel) setLevel(aal.data.currentLevel.toUpperCase());
      if (list.error) {
        setNotice({ tone: "danger", text: "MFA সিকিউরিটি তথ্য লোড করতে ব্যর্থ হয়েছে।" });
        setFactors([]);
        return;
      }
      setFactors(list.data.all);
    } catch {
      setNotice({ tone: "danger", text: "সিকিউরিটি সার্ভিসে সংযোগ ব্যর্থ হয়েছে।" });
      setFactors([]);
    }
  }, [client]);

  useEffect(() => {
    void load();
  }, [load]);

  const startEnrolment = async () => {
    setStarting(true);
    setNotice(null);
    const { data, error } = await client.auth.mfa.enroll({ factorType: "totp", issuer: "Velmora Hospital", friendlyName: "Authenticator App" });
    setStarting(false);
    if (error) {
      setNotice({ tone: "danger", text: "TOTP এনরোলমেন্ট শুরু করতে ব্যর্থ হয়েছে। অনুগ্রহ করে আবার চেষ্টা করুন।" });
      return;
    }
    setEnrolment(data);
    setCode("");
    void load();
  };

  const copySecret = async () => {
    if (!enrolment) return;
    try {
      await navigator.clipboard.writeText(enrolment.totp.secret);
      setCopied(true);
      window.setTimeout(() => setCopied(false), 2000);
    } catch {
      // a refused clipboard leaves the secret on screen to type by hand
    }
  };

  const verify = async (e: FormEvent) => {
    e.preventDefault();
    if (!enrolment || code.length < 6) return;
    setVerifying(true);
    setNotice(null);
    try {
      const challenge = await client.auth.mfa.challenge({ factorId: enrolment.id });
      if (challenge.error) {
        setNotice({ tone: "danger", text: "MFA চ্যালেঞ্জ তৈরিতে ব্যর্থতা হয়েছে। অনুগ্রহ করে আবার চেষ্টা করুন।" });
        return;
      }
      const result = await client.auth.mfa.verify({ factorId: enrolment.id, challengeId: challenge.data.id, code });
      if (result.error) {
        setNotice({ tone: "danger", text: "ভুল TOTP কোড। আপনার Authenticator অ্যাপ থেকে সঠিক কোডটি দেখে লিখুন।" });
        return;
      }
      invalidateCurrentUserSession();
      setEnrolment(null);
      setNotice({ tone: "success", text: "TOTP Authenticator সফলভাবে অ্যাক্টিভেট ও ভেরিফাই হয়েছে! আপনার অ্যাকাউন্ট এখন AAL2 প্রটেক্টেড।" });
      await load();
    } finally {
      setVerifying(false);
    }
  };

  const confirmDelete = async () => {
    if (!toDelete) return;
    setDeleting(true);
    const { error } = await client.auth.mfa.unenroll({ factorId: toDelete.id });
    setDeleting(false);
    setToDelete(null);
    if (error) {
      setNotice({ tone: "danger", text: "ফ্যাক্টর আনএনরোল করতে ব্যর্থ হয়েছে। অনুগ্রহ করে পরে আবার চেষ্টা করুন।" });
      return;
    }
    invalidateCurrentUserSession();
    setNotice({ tone: "success", text: "TOTP ফ্যাক্টর সফলভাবে মুছে ফেলা হয়েছে।" });
    await load();
  };

  return (
    <div className="vh-stack">
      <PageHeader
        title="Account Security / অ্যাকাউন্ট নিরাপত্তা"
        subtitle="টু-ফ্যাক্টর অথেন্টিকেশন (TOTP) দিয়ে আপনার অ্যাকাউন্ট সুরক্ষিত রাখুন।"
        actions={<Badge tone={level === "AAL2" ? "success" : "warning"}>Assurance Level: {level}</Badge>}
      />
      {notice ? <Alert tone={notice.tone}>{notice.text}</Alert> : null}

      <Card
        title="Authenticator Apps"
        subtitle="Google Authenticator, Microsoft Authenticator বা যেকোনো TOTP অ্যাপ"
        actions={
          factors && factors.length > 0 && !enrolment ? (
            <Button icon="plus" size="sm" loading={starting} onClick={() => void startEnrolment()}>
              Add Authenticator
            </Button>
          ) : null
        }
      >
        {factors === null ? (
          <Spinner label="লোড হচ্ছে..." />
        ) : factors.length === 0 ? (
          <div className="vh-stack" style={{ alignItems: "center", textAlign: "center" }}>
            <Icon name="shield" size={36} />
            <p>কোনো 2-Factor Authenticator যুক্ত নেই</p>
            {!enrolment ? (
              <Button icon="shield" loading={starting} onClick={() => void startEnrolment()}>
                TOTP MFA সক্রিয় করুন
              </Button>
            ) : null}
          </div>
        ) : (
          <ul className="vh-stack" style={{ listStyle: "none", margin: 0, padding: 0 }}>
            {factors.map((f) => (
              <li key={f.id} className="vh-row" style={{ justifyContent: "space-between" }}>
                <div>
                  <p style={{ fontWeight: 600 }}>{f.friendly_name || "Authenticator App (TOTP)"}</p>
                  <p className="vh-muted" style={{ fontSize: "0.85rem" }}>
                    Status: <Badge tone={f.status === "verified" ? "success" : "warning"}>{f.status}</Badge> · Added {formatDateBDT(f.created_at)}
                  </p>
                </div>
                <Button variant="secondary" size="sm" icon="trash" onClick={() => setToDelete(f)} aria-label={`মুছে ফেলুন ${f.friendly_name ?? ""}`}>
                  মুছে ফেলুন
                </Button>
              </li>
            ))}
          </ul>
        )}
      </Card>

      {enrolment ? (
        <Card title="নতুন Authenticator যুক্ত করুন" subtitle="অ্যাপ দিয়ে QR কোডটি স্ক্যান করুন, অথবা গোপন কী হাতে লিখুন।">
          <form className="vh-stack" onSubmit={(e) => void verify(e)}>
            <img className="vh-qr" src={enrolment.totp.qr_code} alt="TOTP QR code" />
            <div className="vh-secret">
              <code data-testid="totp-secret">{enrolment.totp.secret}</code>
              <button type="button" className="vh-icon-btn" onClick={() => void copySecret()} aria-label="Copy secret">
                <Icon name={copied ? "check" : "copy"} />
              </button>
            </div>
            <TextField
              label="৬-সংখ্যার কোড / 6-digit code"
              name="code"
              className="vh-code-input"
              inputMode="numeric"
              autoComplete="one-time-code"
              value={code}
              maxLength={6}
              onChange={(e) => setCode(digitsOnly(e.target.value))}
            />
            <div className="vh-row">
              <Button type="submit" loading={verifying} disabled={code.length < 6}>
                ভেরিফাই করুন / Verify
              </Button>
              <Button variant="secondary" onClick={() => setEnrolment(null)}>
                বাতিল
              </Button>
            </div>
          </form>
        </Card>
      ) : null}

      <ConfirmDialog
        isOpen={toDelete !== null}
        title="TOTP ফ্যাক্টর মুছে ফেলবেন?"
        description="এই Authenticator অ্যাপের কোড দিয়ে আর লগইন করা যাবে না।"
        confirmLabel="মুছে ফেলুন"
        isDestructive
        isLoading={deleting}
        onConfirm={() => void confirmDelete()}
        onCancel={() => setToDelete(null)}
      />
    </div>
  );
}
