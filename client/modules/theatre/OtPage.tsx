import { useCallback, useEffect, useState } from "react";
import { formatCurrencyBDT } from "../../core/format";
import { Alert, Badge, Button, Icon, useToast, type Tone } from "../../core/ui";
import { getDoctors } from "../outpatient/api";
import type { Doctor } from "../outpatient/types";
import { getActiveVisits, getOtBookings, getOtRooms, markRoomReady, updateBookingStatus } from "./api";
import { BookingDialog } from "./BookingDialog";
import { slotText } from "./slot-rules";
import type { ActiveVisit, BookingStatus, OtBooking, OtRoom } from "./types";
import "./theatre.css";

const ROOM_TONE: Record<OtRoom["status"], Tone> = { AVAILABLE: "success", IN_SURGERY: "danger", STERILIZING: "warning" };
const BOOKING_TONE: Record<BookingStatus, Tone> = { SCHEDULED: "success", IN_SURGERY: "danger", COMPLETED: "neutral", CANCELLED: "warning" };

// A link from the casualty console names the visit to book for.
const linkedVisit = () => new URLSearchParams(window.location.search).get("visitId") ?? "";

export default function OtPage() {
  const [rooms, setRooms] = useState<OtRoom[]>([]);
  const [bookings, setBookings] = useState<OtBooking[]>([]);
  const [doctors, setDoctors] = useState<Doctor[]>([]);
  const [visits, setVisits] = useState<ActiveVisit[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const [booking, setBooking] = useState(false);
  const { toast, showToast } = useToast();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const [b, r, d, v] = await Promise.all([getOtBookings(), getOtRooms(), getDoctors(), getActiveVisits()]);
      if (!b.success || !r.success || !d.success || !v.success) {
        setError("Failed to load OT roster");
        return;
      }
      setBookings(b.data.bookings);
      setRooms(r.data.rooms);
      setDoctors(d.data.doctors);
      setVisits(v.data.visits);
      setError("");
      if (linkedVisit() && v.data.visits.some((x) => x.id === linkedVisit())) setBooking(true);
    } catch {
      setError("Failed to load OT roster");
    } finally {
      setLoading(false);
    }
  }, []);
  useEffect(() => {
    void load();
  }, [load]);

  const act = async (work: () => ReturnType<typeof markRoomReady>, ok: string, failed: string) => {
    try {
      const r = await work();
      if (!r.success) return showToast(r.error || failed, "error");
      showToast(ok);
      void load();
    } catch {
      showToast("Error updating OT status", "error");
    }
  };
  const move = (b: OtBooking, status: Exclude<BookingStatus, "SCHEDULED">) =>
    act(() => updateBookingStatus(b.id, status), `Surgical status updated to ${status}.`, "Failed to update surgical status");

  return (
    <div>
      <div className="ot-header">
        <div>
          <p className="ot-eyebrow">Surgical Complex &amp; Laparoscopy</p>
          <h1 className="vh-page-title">Operation Theater (OT) Management</h1>
          <p className="vh-page-subtitle">Surgical rosters, anesthesia clearance checklists, surgeon assignments, and sterile room allocations.</p>
        </div>
        <div className="ot-row">
          <Button variant="secondary" title="Refresh OT roster" aria-label="Refresh OT roster" onClick={() => void load()}>
            <Icon name="refresh" size={16} />
          </Button>
          <Button onClick={() => setBooking(true)}>Book Surgery / OT Slot</Button>
        </div>
      </div>
      {error ? <Alert>{error}</Alert> : null}
      <div className="ot-grid">
        {rooms.map((r) => (
          <article key={r.id} className="ot-card" data-room={r.room_number}>
            <strong>{`${r.room_number} • ${r.is_major_ot ? "Major OT" : "Minor OT"}`}</strong>
            <p>{r.room_name}</p>
            <Badge tone={ROOM_TONE[r.status]}>{r.status}</Badge>
            {r.status === "STERILIZING" ? (
              <Button size="sm" variant="secondary" onClick={() => void act(() => markRoomReady(r.id), `${r.room_number} is ready for the next surgery.`, "Failed to update OT room")}>
                Sterilization Done → Ready
              </Button>
            ) : null}
          </article>
        ))}
      </div>
      {loading && bookings.length === 0 ? (
        <p className="ot-muted">Loading surgical schedules and rosters...</p>
      ) : bookings.length === 0 ? (
        <p className="ot-muted">No surgical procedures currently scheduled in the OT roster.</p>
      ) : (
        <div className="ot-grid">
          {bookings.map((b) => (
            <article key={b.id} className="ot-card" data-booking={b.procedure_name}>
              <div className="ot-row">
                <strong>{`${b.ot_room?.room_name ?? "OT Suite"} (${b.ot_room?.room_number ?? "Room"})`}</strong>
                <span className={b.status === "IN_SURGERY" ? "ot-pulse" : undefined}>
                  <Badge tone={BOOKING_TONE[b.status]}>{b.status}</Badge>
                </span>
              </div>
              <h3>{b.procedure_name}</h3>
              <p>{`Patient: ${b.patient?.full_name ?? "Registered Patient"} (${b.patient?.patient_code ?? "VH-PT"})`}</p>
              <p>{`Lead Surgeon: ${b.lead_surgeon?.full_name ?? ""}`}</p>
              <p>{`Anesthesia: ${b.anesthesia_type}`}</p>
              <p className="ot-muted">{slotText(b.scheduled_start, b.scheduled_end)}</p>
              <p>{`OT Tariff: ${formatCurrencyBDT(b.ot_charge)}`}</p>
              {b.status === "SCHEDULED" || b.status === "IN_SURGERY" ? (
                <div className="ot-row">
                  {b.status === "SCHEDULED" ? <Button size="sm" onClick={() => void move(b, "IN_SURGERY")}>Start Surgery</Button> : null}
                  {b.status === "IN_SURGERY" ? (
                    <Button size="sm" variant="success" onClick={() => void move(b, "COMPLETED")}>
                      Mark Completed (Post-Op)
                    </Button>
                  ) : null}
                  <Button size="sm" variant="ghost" onClick={() => void move(b, "CANCELLED")}>
                    Cancel
                  </Button>
                </div>
              ) : null}
            </article>
          ))}
        </div>
      )}
      {booking ? (
        <BookingDialog
          rooms={rooms}
          doctors={doctors}
          visits={visits}
          visitId={visits.some((v) => v.id === linkedVisit()) ? linkedVisit() : (visits[0]?.id ?? "")}
          onClose={() => setBooking(false)}
          onDone={() => {
            setBooking(false);
            showToast("Surgical procedure scheduled successfully!");
            void load();
          }}
        />
      ) : null}
      {toast}
    </div>
  );
}
