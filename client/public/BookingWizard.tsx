import { useEffect, useMemo, useRef, useState, type FormEvent, type KeyboardEvent } from "react";
import { getDhakaWeekday } from "../core/dhaka";
import { formatCurrencyBDT } from "../core/format";
import { HospitalPrintHeader } from "../core/print/HospitalPrintHeader";
import { Alert, SelectField, Spinner, TextField } from "../core/ui";
import {
  bookOnlineAppointmentAction,
  getPublicDoctorSchedulesAction,
  getPublicDoctorsAction,
  type BookingConfirmation,
  type PublicDoctor,
  type PublicSlot,
} from "./api";
import { chamberDays, chosenSlot, dhakaToday, dhakaTomorrow, slotsForDate } from "./booking";
import { DoctorAvatar } from "./DoctorAvatar";

const STEPS = ["Doctor", "Date & Time", "Patient Info", "Token Slip"];
const NETWORK_ERROR =
  "নেটওয়ার্ক ত্রুটি: বুকিং সম্পন্ন করা যায়নি। দয়া করে ইন্টারনেট সংযোগ পরীক্ষা করে পুনরায় চেষ্টা করুন। (Network connection failed. Please try again.)";
const GENDERS = [
  { value: "MALE", label: "Male" },
  { value: "FEMALE", label: "Female" },
  { value: "OTHER", label: "Other / Prefer not to say" },
];

type Step = 1 | 2 | 3 | 4;

function StepIndicator({ step }: { step: Step }) {
  return (
    <ol className="ps-steps" aria-label="Booking steps">
      {STEPS.map((label, i) => (
        <li key={label} className={i + 1 <= step ? "ps-step ps-step-done" : "ps-step"} aria-current={i + 1 === step ? "step" : undefined}>
          <span className="ps-step-number">{i + 1}</span>
          <span className="ps-step-label">{label}</span>
        </li>
      ))}
    </ol>
  );
}

interface SlipProps {
  confirmation: BookingConfirmation;
  patientName: string;
  patientPhone: string;
  guardian: string;
  slotLabel: string;
  onAnother: () => void;
}

function TokenSlip({ confirmation: c, patientName, patientPhone, guardian, slotLabel, onAnother }: SlipProps) {
  return (
    <section className="ps-slip" aria-label="Token slip">
      <HospitalPrintHeader documentTitle="OPD CONSULTATION TOKEN SLIP" documentNumber={`TKN-${c.tokenNumber}`} dateStr={c.appointmentDate} />
      <div className="ps-confirmed ps-no-print" role="status">
        <div>
          <p className="ps-confirmed-title">Appointment Confirmed Successfully!</p>
          <p>Please show this token at the reception or doctor chamber entrance.</p>
        </div>
        <button type="button" className="ps-btn ps-btn-success" onClick={() => window.print()}>
          Print Token Slip
        </button>
      </div>
      <div className="ps-slip-token">
        <p className="ps-slip-token-label">Your Serial Token Number</p>
        <p className="ps-slip-token-number" data-testid="slip-token">
          #{c.tokenNumber}
        </p>
        <p className="ps-slip-status">Status: Scheduled in Queue</p>
      </div>
      <dl className="ps-slip-grid">
        <div>
          <dt>Patient Name</dt>
          <dd>{patientName}</dd>
        </div>
        <div>
          <dt>Contact Mobile</dt>
          <dd>{patientPhone}</dd>
        </div>
        <div>
          <dt>Patient ID Code</dt>
          <dd className="ps-mono">{c.patientCode || "On file at the reception desk"}</dd>
        </div>
        <div>
          <dt>Guardian Name</dt>
          <dd>{guardian.trim() || "N/A"}</dd>
        </div>
        <div className="ps-slip-wide">
          <dt>Consulting Specialist</dt>
          <dd>
            {c.doctorName}
            <span className="ps-slip-sub">
              Chamber: {c.roomNumber} • Slot: {slotLabel}
            </span>
          </dd>
        </div>
      </dl>
      <p className="ps-notice ps-no-print">
        <strong>Important Patient Notice: </strong>
        Please arrive 15 minutes before your scheduled slot. Present this token number (#{c.tokenNumber}) at the reception counter or room{" "}
        {c.roomNumber}.
      </p>
      <div className="ps-row ps-no-print">
        <a href="/check-token" className="ps-btn ps-btn-outline">
          Track Live Queue Status →
        </a>
        <button type="button" className="ps-btn ps-btn-primary" onClick={onAnother}>
          Book Another Appointment
        </button>
      </div>
    </section>
  );
}

export default function BookingWizard() {
  const wantedDoctor = useMemo(() => new URLSearchParams(window.location.search).get("doctor") ?? "", []);
  const [step, setStep] = useState<Step>(1);
  const [doctors, setDoctors] = useState<PublicDoctor[]>([]);
  const [doctorsLoading, setDoctorsLoading] = useState(true);
  const [doctorsError, setDoctorsError] = useState("");
  const [doctorId, setDoctorId] = useState("");
  const [slots, setSlots] = useState<PublicSlot[]>([]);
  const [slotsLoading, setSlotsLoading] = useState(false);
  const [date, setDate] = useState(() => dhakaTomorrow());
  const [picked, setPicked] = useState("");
  const [name, setName] = useState("");
  const [phone, setPhone] = useState("");
  const [age, setAge] = useState("");
  const [gender, setGender] = useState("");
  const [guardian, setGuardian] = useState("");
  const [booking, setBooking] = useState(false);
  const [error, setError] = useState("");
  const [confirmation, setConfirmation] = useState<BookingConfirmation | null>(null);
  const submitting = useRef(false);

  useEffect(() => {
    const controller = new AbortController();
    getPublicDoctorsAction(controller.signal)
      .then((r) => {
        if (!r.success) {
          setDoctorsError(r.error);
          return;
        }
        setDoctors(r.doctors);
        const preset = r.doctors.find((d) => d.id === wantedDoctor) ?? r.doctors[0];
        if (preset) setDoctorId(preset.id);
      })
      .catch(() => {
        if (!controller.signal.aborted) setDoctorsError("Unable to load doctor directory. Please try again later.");
      })
      .finally(() => {
        if (!controller.signal.aborted) setDoctorsLoading(false);
      });
    return () => controller.abort();
  }, [wantedDoctor]);

  useEffect(() => {
    setSlots([]);
    if (!doctorId) return;
    const controller = new AbortController();
    setSlotsLoading(true);
    getPublicDoctorSchedulesAction(doctorId, controller.signal)
      .then((r) => setSlots(r.success ? r.schedules : []))
      .catch(() => {
        if (!controller.signal.aborted) setSlots([]);
      })
      .finally(() => {
        if (!controller.signal.aborted) setSlotsLoading(false);
      });
    return () => controller.abort();
  }, [doctorId]);

  const doctor = doctors.find((d) => d.id === doctorId);
  const weekday = getDhakaWeekday(date);
  const daySlots = slotsForDate(slots, date);
  const slotId = chosenSlot(daySlots, picked);
  const slot = slots.find((s) => s.id === slotId);
  const today = dhakaToday();

  const chooseDoctor = (id: string) => {
    if (id !== doctorId) setPicked("");
    setDoctorId(id);
  };
  const onCardKey = (e: KeyboardEvent, id: string) => {
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      chooseDoctor(id);
    }
  };

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (submitting.current) return;
    setError("");
    if (!name.trim() || !phone.trim() || !slot) {
      setError("Please select a published schedule slot, patient name, and contact phone number.");
      return;
    }
    if (slot.day_of_week.trim().toUpperCase() !== weekday) {
      setError(`Selected schedule does not match the consultation day of week (${weekday}). Please pick a valid slot.`);
      return;
    }
    submitting.current = true;
    setBooking(true);
    try {
      const parsedAge = Number.parseInt(age, 10);
      const r = await bookOnlineAppointmentAction({
        doctorId,
        scheduleId: slot.id,
        appointmentDate: date,
        patientName: name.trim(),
        patientPhone: phone.trim(),
        patientGender: gender || "OTHER",
        ...(age.trim() && !Number.isNaN(parsedAge) ? { patientAge: parsedAge } : {}),
        ...(guardian.trim() ? { notes: `Guardian: ${guardian.trim()}` } : {}),
      });
      if (r.success) {
        setConfirmation(r.data);
        setStep(4);
      } else {
        setError(r.error || "Online booking slot unavailable.");
      }
    } catch {
      setError(NETWORK_ERROR);
    } finally {
      submitting.current = false;
      setBooking(false);
    }
  };

  const another = () => {
    setName("");
    setPhone("");
    setAge("");
    setGender("");
    setGuardian("");
    setConfirmation(null);
    setError("");
    setStep(1);
  };

  return (
    <div className="ps-booking">
      <StepIndicator step={step} />

      {step === 1 ? (
        <section className="ps-card ps-booking-card" aria-labelledby="ps-step1">
          <h2 id="ps-step1">Step 1: Select Doctor & Specialty</h2>
          {doctorsLoading ? (
            <Spinner label="Loading available specialists..." />
          ) : doctorsError || doctors.length === 0 ? (
            <Alert tone="warning">{doctorsError || "No active specialist schedules open for online booking."}</Alert>
          ) : (
            <div className="ps-grid ps-grid-2 ps-doctor-picker" role="radiogroup" aria-label="Doctors">
              {doctors.map((d) => (
                <div
                  key={d.id}
                  role="radio"
                  tabIndex={0}
                  aria-checked={d.id === doctorId}
                  aria-label={`Select ${d.full_name}, ${d.department_name}`}
                  className={d.id === doctorId ? "ps-pick ps-pick-active" : "ps-pick"}
                  onClick={() => chooseDoctor(d.id)}
                  onKeyDown={(e) => onCardKey(e, d.id)}
                >
                  <DoctorAvatar name={d.full_name} />
                  <div>
                    <p className="ps-dept-tag">{d.department_name}</p>
                    <p className="ps-pick-name">{d.full_name}</p>
                    <p className="ps-muted">{d.degrees}</p>
                    <p className="ps-small">
                      Room {d.room_number || "—"} • {formatCurrencyBDT(d.opd_fee)}
                    </p>
                  </div>
                </div>
              ))}
            </div>
          )}
          <div className="ps-row ps-row-end">
            <button type="button" className="ps-btn ps-btn-primary" disabled={!doctorId || doctorsLoading} onClick={() => setStep(2)}>
              Continue to Date & Time
            </button>
          </div>
        </section>
      ) : null}

      {step === 2 && doctor ? (
        <section className="ps-card ps-booking-card" aria-labelledby="ps-step2">
          <h2 id="ps-step2">Step 2: Choose Appointment Date & Visiting Slot</h2>
          <div className="ps-rx-banner">
            <span className="ps-rx" aria-hidden="true">
              Rx
            </span>
            <div>
              <p className="ps-rx-title">Consulting Doctor: {doctor.full_name}</p>
              <p className="ps-muted">
                {doctor.specialization} ({doctor.room_number || "OPD Chamber"}) • Fee: {formatCurrencyBDT(doctor.opd_fee)}
              </p>
            </div>
          </div>
          <TextField
            label="Select Consultation Date"
            type="date"
            min={today}
            value={date}
            required
            onChange={(e) => {
              const next = e.target.value;
              setDate(next);
              setPicked(chosenSlot(slotsForDate(slots, next), picked));
            }}
            hint={`Day of week: ${weekday} (Asia/Dhaka)`}
          />
          <fieldset className="ps-slots">
            <legend>Available Visiting Hours / Chamber Slot ({weekday})</legend>
            {slotsLoading ? (
              <p className="ps-muted">
                <Spinner size="sm" /> Loading schedules...
              </p>
            ) : daySlots.length === 0 ? (
              <div className="ps-state-box ps-state-warning">
                <h3>No Visiting Hours on {weekday}</h3>
                <p>
                  No active published schedule available for this doctor on the selected date ({date}, {weekday}). Please pick another date or
                  select a different doctor.
                </p>
                {slots.length > 0 ? <p>Regular chamber days: {chamberDays(slots).join(", ")}</p> : null}
              </div>
            ) : (
              daySlots.map((s) => (
                <label key={s.id} className={s.id === slotId ? "ps-slot ps-slot-active" : "ps-slot"}>
                  <input type="radio" name="slot" value={s.id} checked={s.id === slotId} onChange={() => setPicked(s.id)} />
                  <span>{s.slot_label}</span>
                </label>
              ))
            )}
          </fieldset>
          <div className="ps-row ps-row-between">
            <button type="button" className="ps-btn ps-btn-outline" onClick={() => setStep(1)}>
              Back
            </button>
            <button
              type="button"
              className="ps-btn ps-btn-primary"
              disabled={!slotId || slotsLoading || daySlots.length === 0}
              onClick={() => {
                setPicked(slotId);
                setStep(3);
              }}
            >
              Continue to Patient Info
            </button>
          </div>
        </section>
      ) : null}

      {step === 3 ? (
        <form className="ps-card ps-booking-card" aria-labelledby="ps-step3" onSubmit={submit} noValidate={false}>
          <h2 id="ps-step3">Step 3: Patient Particulars & Contact Details</h2>
          {error ? <Alert tone="danger">{error}</Alert> : null}
          <div className="ps-form-grid">
            <TextField
              label="Patient Full Name"
              required
              maxLength={120}
              autoComplete="name"
              placeholder="e.g. Rahima Begum"
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
            <TextField
              label="Contact Mobile Number (BD)"
              required
              type="tel"
              inputMode="tel"
              maxLength={20}
              autoComplete="tel"
              placeholder="017XXXXXXXX or 018XXXXXXXX"
              hint="Used for hospital registration and queue identification."
              value={phone}
              onChange={(e) => setPhone(e.target.value)}
            />
            <TextField
              label="Patient Age (Years)"
              required
              type="number"
              min={0}
              max={125}
              step={1}
              placeholder="e.g. 28"
              value={age}
              onChange={(e) => setAge(e.target.value)}
            />
            <SelectField
              label="Gender"
              required
              placeholder="Select Gender"
              options={GENDERS}
              value={gender}
              onChange={(e) => setGender(e.target.value)}
            />
            <TextField
              label="Father / Husband / Guardian Name (Optional)"
              maxLength={120}
              placeholder="Guardian's Name"
              value={guardian}
              onChange={(e) => setGuardian(e.target.value)}
            />
          </div>
          <div className="ps-row ps-row-between">
            <button type="button" className="ps-btn ps-btn-outline" onClick={() => setStep(2)} disabled={booking}>
              Back
            </button>
            <button type="submit" className="ps-btn ps-btn-primary" disabled={booking} aria-busy={booking || undefined}>
              {booking ? (
                <>
                  <Spinner size="sm" /> Allocating Token...
                </>
              ) : (
                "Confirm Appointment & Generate Token"
              )}
            </button>
          </div>
        </form>
      ) : null}

      {step === 4 && confirmation ? (
        <TokenSlip
          confirmation={confirmation}
          patientName={name}
          patientPhone={phone}
          guardian={guardian}
          slotLabel={slot?.slot_label ?? ""}
          onAnother={another}
        />
      ) : null}
    </div>
  );
}
