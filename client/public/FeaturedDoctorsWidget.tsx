import { useEffect, useState } from "react";
import { formatCurrencyBDT } from "../core/format";
import { getPublicDoctorsAction, type PublicDoctor } from "./api";
import { DoctorAvatar } from "./DoctorAvatar";

type State = { kind: "loading" } | { kind: "error" } | { kind: "ready"; doctors: PublicDoctor[] };

export function FeaturedDoctorsWidget() {
  const [state, setState] = useState<State>({ kind: "loading" });

  useEffect(() => {
    const controller = new AbortController();
    getPublicDoctorsAction(controller.signal)
      .then((r) => setState(r.success ? { kind: "ready", doctors: r.doctors } : { kind: "error" }))
      .catch(() => {
        if (!controller.signal.aborted) setState({ kind: "error" });
      });
    return () => controller.abort();
  }, []);

  let body;
  if (state.kind === "loading") {
    body = (
      <div className="ps-grid ps-grid-4" aria-busy="true" aria-label="Loading specialist doctors">
        {[0, 1, 2, 3].map((i) => (
          <div key={i} className="ps-card ps-skeleton ps-skeleton-card" />
        ))}
      </div>
    );
  } else if (state.kind === "error") {
    body = (
      <p className="ps-widget-note">
        Unable to load doctors right now. Please try the <a href="/doctors">Doctors page</a>.
      </p>
    );
  } else if (state.doctors.length === 0) {
    body = (
      <p className="ps-widget-note">
        Doctor schedules are being updated. View our <a href="/doctors">full directory</a>.
      </p>
    );
  } else {
    body = (
      <div className="ps-grid ps-grid-4">
        {state.doctors.slice(0, 4).map((d) => (
          <article key={d.id} className="ps-card ps-doctor-mini">
            <DoctorAvatar name={d.full_name} />
            <p className="ps-dept-tag">{d.department_name}</p>
            <h3>{d.full_name}</h3>
            <p className="ps-muted">Chamber: {d.room_number || "OPD Chamber"}</p>
            <p className="ps-muted">
              Consultation Fee: <strong>{formatCurrencyBDT(d.opd_fee)}</strong>
            </p>
            <a className="ps-btn ps-btn-primary ps-btn-sm ps-btn-block" href={`/appointment?doctor=${encodeURIComponent(d.id)}`}>
              Book Serial / Token
            </a>
          </article>
        ))}
      </div>
    );
  }

  return (
    <section className="ps-section" aria-labelledby="ps-featured-title">
      <div className="ps-container">
        <div className="ps-section-head ps-section-head-row">
          <div>
            <p className="ps-eyebrow">Experienced Consultants</p>
            <h2 id="ps-featured-title">Meet Our Senior Doctors</h2>
          </div>
          <a href="/doctors" className="ps-btn ps-btn-outline">
            View All Doctors & Visiting Hours
          </a>
        </div>
        {body}
      </div>
    </section>
  );
}
