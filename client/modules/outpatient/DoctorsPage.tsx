import { useCallback, useEffect, useMemo, useState } from "react";
import { formatCurrencyBDT } from "../../core/format";
import { Badge, Button } from "../../core/ui";
import { useToast } from "../../core/ui/Toast";
import { usePermission } from "../../core/use-session";
import { AddDoctorDialog } from "./AddDoctorDialog";
import { getDoctors } from "./api";
import { doctorInitials, matchesDoctorSearch } from "./display";
import { ModuleHeader } from "./ModuleHeader";
import type { Doctor } from "./types";
import { VisitingHoursDialog } from "./VisitingHoursDialog";
import "./outpatient.css";

export default function DoctorsPage() {
  const [doctors, setDoctors] = useState<Doctor[]>([]);
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState("");
  const [adding, setAdding] = useState(false);
  const [hoursOf, setHoursOf] = useState<Doctor | null>(null);
  const { toast, showToast } = useToast();
  const canManage = usePermission("doctors.manage") === true;

  const load = useCallback(async () => {
    setLoading(true);
    const result = await getDoctors();
    // A failed load shows an empty roster; the next reload tries again.
    setDoctors(result.success ? result.data.doctors : []);
    setLoading(false);
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const shown = useMemo(() => doctors.filter((d) => matchesDoctorSearch(d, search)), [doctors, search]);

  return (
    <div>
      <ModuleHeader
        eyebrow="Clinical Roster & Faculty"
        title="Doctors & OPD Chamber Schedules"
        bangla="ডাক্তার ও চেম্বার সময়সূচি"
        subtitle="Realtime specialist registry, BMDC registration credentials, room allocations, and weekly chamber visiting schedules."
      />
      <div className="op-toolbar">
        <input
          className="vh-input"
          type="search"
          placeholder="Search doctor, spec, BMDC..."
          aria-label="Search doctor, spec, BMDC..."
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <span className="vh-spacer" />
        {canManage ? (
          <Button icon="plus" onClick={() => setAdding(true)}>
            Add Doctor
          </Button>
        ) : null}
      </div>

      {loading ? (
        <div className="op-grid" aria-busy="true">
          {[0, 1, 2].map((i) => (
            <div key={i} className="op-placeholder" />
          ))}
        </div>
      ) : shown.length === 0 ? (
        <div className="op-empty vh-card">
          <strong>No active doctors found</strong>
          <p>Doctors registered in your hospital organization will appear here.</p>
        </div>
      ) : (
        <div className="op-grid">
          {shown.map((d) => (
            <article key={d.id} className="op-doctor-card" aria-label={d.full_name}>
              <div className="op-doctor-head">
                <span className="op-initials" aria-hidden="true">
                  {doctorInitials(d.full_name)}
                </span>
                <Badge tone="primary">{d.department_name}</Badge>
              </div>
              <h2 className="op-doctor-name">{d.full_name}</h2>
              <p className="op-detail">
                Designation: <strong>{d.designation}</strong>
              </p>
              <p className="op-detail">{d.degrees}</p>
              <p className="op-detail">
                BMDC Reg: <span className="vh-mono">{d.bmdc_reg_number}</span>
              </p>
              <p className="op-detail">Chamber: {d.room_number || "Unassigned"}</p>
              <div className="op-fee">
                <span>OPD Fee</span>
                <strong>{formatCurrencyBDT(d.opd_fee)}</strong>
              </div>
              <button type="button" className="op-link-button" onClick={() => setHoursOf(d)}>
                View Visiting Hours
              </button>
            </article>
          ))}
        </div>
      )}

      <AddDoctorDialog
        isOpen={adding}
        onClose={() => setAdding(false)}
        onSaved={() => {
          setAdding(false);
          void load();
        }}
        showToast={showToast}
      />
      <VisitingHoursDialog doctor={hoursOf} canManage={canManage} onClose={() => setHoursOf(null)} showToast={showToast} />
      {toast}
    </div>
  );
}
