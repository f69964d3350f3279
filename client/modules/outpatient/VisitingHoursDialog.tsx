import { useCallback, useEffect, useState } from "react";
import { Button, Dialog } from "../../core/ui";
import type { ShowToast } from "./AddDoctorDialog";
import { getDoctorSchedules } from "./api";
import { PublishScheduleDialog } from "./PublishScheduleDialog";
import type { Doctor, DoctorSchedule } from "./types";

export function VisitingHoursDialog({ doctor, canManage, onClose, showToast }: {
  doctor: Doctor | null;
  canManage: boolean;
  onClose: () => void;
  showToast: ShowToast;
}) {
  const [schedules, setSchedules] = useState<DoctorSchedule[]>([]);
  const [loading, setLoading] = useState(false);
  const [publishing, setPublishing] = useState(false);

  const load = useCallback(async (doctorId: string) => {
    setLoading(true);
    const result = await getDoctorSchedules(doctorId);
    setSchedules(result.success ? result.data.schedules : []);
    setLoading(false);
  }, []);

  useEffect(() => {
    setSchedules([]);
    setPublishing(false);
    if (doctor) void load(doctor.id);
  }, [doctor, load]);

  return (
    <>
      <Dialog
        isOpen={doctor !== null}
        title="Visiting Hours & Slots"
        onClose={onClose}
        // Escape closes only the dialog on top.
        dismissible={!publishing}
        footer={
          <>
            {canManage ? (
              <Button icon="plus" onClick={() => setPublishing(true)}>
                Add / Publish Schedule
              </Button>
            ) : null}
            <Button variant="secondary" onClick={onClose}>
              Close
            </Button>
          </>
        }
      >
        {doctor ? (
          <p className="vh-muted">
            {doctor.full_name} ({doctor.room_number})
          </p>
        ) : null}
        {loading ? (
          <p className="op-empty">Loading visiting schedule...</p>
        ) : schedules.length === 0 ? (
          <p className="op-empty">No recurring visiting hours set for this doctor.</p>
        ) : (
          <ul className="vh-stack" style={{ gap: 0, margin: 0, padding: 0, listStyle: "none" }}>
            {schedules.map((s) => (
              <li key={s.id} className="op-schedule-row">
                <div>
                  <p className="op-day">{s.day_of_week.toUpperCase()}</p>
                  <p className="op-detail">
                    {s.start_time} - {s.end_time} ({s.avg_consultation_minutes} mins/consultation)
                  </p>
                </div>
                <div className="op-capacity">
                  <span>Max Tokens</span>
                  <strong>{s.max_tokens} Patients</strong>
                </div>
              </li>
            ))}
          </ul>
        )}
      </Dialog>
      {doctor ? (
        <PublishScheduleDialog
          doctor={doctor}
          isOpen={publishing}
          onClose={() => setPublishing(false)}
          onPublished={() => {
            setPublishing(false);
            void load(doctor.id);
          }}
          showToast={showToast}
        />
      ) : null}
    </>
  );
}
