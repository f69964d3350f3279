import { useCallback, useEffect, useMemo, useState } from "react";
import { formatCurrencyBDT } from "../core/format";
import { HOSPITAL_METADATA } from "../core/hospital";
import { Icon } from "../core/ui";
import { getPublicDepartmentsAction, getPublicDoctorsAction, type PublicDepartment, type PublicDoctor } from "./api";
import { DIRECTORY_DEPARTMENTS } from "./content";
import { departmentLabel, directoryParams, filterDoctors } from "./directory";
import { DoctorAvatar } from "./DoctorAvatar";
import { telHref } from "./nav";
import { PageHero, PublicLayout } from "./PublicLayout";

type Load = { kind: "loading" } | { kind: "failed"; message: string } | { kind: "ready"; doctors: PublicDoctor[] };

function DepartmentCards() {
  return (
    <section className="ps-section ps-section-alt" aria-labelledby="ps-specialties-title">
      <div className="ps-container">
        <div className="ps-section-head">
          <p className="ps-eyebrow">Clinical Specialties & Hospital Departments</p>
          <h2 id="ps-specialties-title">Medical Specialties & Outpatient Departments</h2>
        </div>
        <div className="ps-grid ps-grid-4">
          {DIRECTORY_DEPARTMENTS.map((d) => (
            <article key={d.code} className="ps-card ps-dept-card">
              <span className="ps-dept-code">{d.code}</span>
              <h3>{d.name}</h3>
              <p className="ps-bn-sub" lang="bn">
                {d.bn}
              </p>
              <p className="ps-muted">{d.description}</p>
              <ul className="ps-ticks">
                {d.highlights.map((x) => (
                  <li key={x}>{x}</li>
                ))}
              </ul>
              <p className="ps-small">{d.location}</p>
              <a href={`/doctors?department=${d.value}`} className="ps-link-strong">
                Filter →
              </a>
            </article>
          ))}
        </div>
      </div>
    </section>
  );
}

function DoctorCard({ doctor, highlighted }: { doctor: PublicDoctor; highlighted: boolean }) {
  return (
    <article className={highlighted ? "ps-card ps-doctor-card ps-doctor-card-highlight" : "ps-card ps-doctor-card"} id={`doctor-${doctor.id}`}>
      <div className="ps-doctor-head">
        <DoctorAvatar name={doctor.full_name} size="lg" />
        <div>
          <p className="ps-dept-tag">{doctor.department_name}</p>
          <h3>{doctor.full_name}</h3>
          {doctor.specialization ? <p className="ps-doctor-specialty">{doctor.specialization}</p> : null}
          {doctor.designation ? <p className="ps-muted">{doctor.designation}</p> : null}
        </div>
      </div>
      <dl className="ps-doctor-facts">
        <div>
          <dt>Degrees:</dt>
          <dd>{doctor.degrees || "—"}</dd>
        </div>
        <div>
          <dt>Chamber:</dt>
          <dd>{doctor.room_number || "OPD Chamber"}</dd>
        </div>
        <div>
          <dt>Consultation Fee</dt>
          <dd className="ps-fee">{formatCurrencyBDT(doctor.opd_fee)}</dd>
        </div>
        <div>
          <dt>Visiting Hours</dt>
          <dd>{doctor.visiting_hours_text || "Schedule on request"}</dd>
        </div>
      </dl>
      <a
        className="ps-btn ps-btn-primary ps-btn-block"
        href={`/appointment?doctor=${encodeURIComponent(doctor.id)}`}
        aria-label={`Book appointment serial with ${doctor.full_name}`}
      >
        Book Serial Online
      </a>
    </article>
  );
}

export default function DoctorsPage() {
  const initial = useMemo(() => directoryParams(window.location.search), []);
  const [load, setLoad] = useState<Load>({ kind: "loading" });
  const [departments, setDepartments] = useState<PublicDepartment[]>([]);
  const [search, setSearch] = useState(initial.search);
  const [department, setDepartment] = useState(initial.department);
  const [attempt, setAttempt] = useState(0);
  const phone = HOSPITAL_METADATA.phone;

  useEffect(() => {
    const controller = new AbortController();
    setLoad({ kind: "loading" });
    const doctors = getPublicDoctorsAction(controller.signal)
      .then((r) =>
        r.success
          ? setLoad({ kind: "ready", doctors: r.doctors })
          : setLoad({ kind: "failed", message: r.error || "Unable to load consultant directory. Please check your connection." }),
      )
      .catch(() => {
        if (!controller.signal.aborted)
          setLoad({ kind: "failed", message: "An unexpected error occurred while loading doctor directory. Please try again." });
      });
    const depts = getPublicDepartmentsAction(controller.signal)
      .then((r) => setDepartments(r.success ? r.departments : []))
      .catch(() => setDepartments([]));
    void Promise.all([doctors, depts]);
    return () => controller.abort();
  }, [attempt]);

  const retry = useCallback(() => setAttempt((a) => a + 1), []);
  const resetFilters = () => {
    setSearch("");
    setDepartment("all");
  };

  const label = departmentLabel(department, departments);
  const doctors = load.kind === "ready" ? load.doctors : [];
  const shown = filterDoctors(doctors, search, department);
  const term = search.trim();

  useEffect(() => {
    if (load.kind === "ready" && initial.doctor) document.getElementById(`doctor-${initial.doctor}`)?.scrollIntoView({ block: "center" });
  }, [load.kind, initial.doctor]);

  let results;
  if (load.kind === "loading") {
    results = (
      <div className="ps-grid ps-grid-3" aria-busy="true" aria-label="Loading specialist doctors">
        {[0, 1, 2, 3, 4, 5].map((i) => (
          <div key={i} className="ps-card ps-skeleton ps-skeleton-card-tall" />
        ))}
      </div>
    );
  } else if (load.kind === "failed") {
    results = (
      <div className="ps-state-box ps-state-error" role="alert">
        <h3>Unable to load consultant directory</h3>
        <p>{load.message}</p>
        <p>
          For immediate assistance or today's duty doctor schedule, call reception: <a href={telHref(phone)}>{phone}</a>
        </p>
        <button type="button" className="ps-btn ps-btn-primary" onClick={retry}>
          Retry Connection
        </button>
      </div>
    );
  } else if (doctors.length === 0) {
    results = (
      <div className="ps-state-box">
        <h3>Consultant Directory Being Updated</h3>
        <p>
          Doctor visiting rosters are currently being updated by the hospital administration. Please check back shortly or call our reception
          desk.
        </p>
        <div className="ps-row">
          <a className="ps-btn ps-btn-outline" href={telHref(phone)}>
            Call Reception ({phone})
          </a>
          <button type="button" className="ps-btn ps-btn-primary" onClick={retry}>
            Refresh Directory
          </button>
        </div>
      </div>
    );
  } else if (shown.length === 0) {
    results = (
      <div className="ps-state-box">
        <h3>No Doctors Match Your Filters</h3>
        <p>
          No doctors found
          {term ? <> matching "{term}"</> : null}
          {department !== "all" ? <> in {label}</> : null}.
        </p>
        <button type="button" className="ps-btn ps-btn-primary" onClick={resetFilters}>
          Clear Filters & View All Doctors
        </button>
      </div>
    );
  } else {
    results = (
      <div className="ps-grid ps-grid-3">
        {shown.map((d) => (
          <DoctorCard key={d.id} doctor={d} highlighted={d.id === initial.doctor} />
        ))}
      </div>
    );
  }

  return (
    <PublicLayout>
      <PageHero
        eyebrow={<span className="ps-badge ps-badge-light">Verified Consultants & Specialists</span>}
        title="Specialist Consultants & Doctors"
        subtitle="Find the right medical specialist, review OPD chamber visiting hours, and book your outpatient serial token online."
      />
      <DepartmentCards />
      <section className="ps-section" aria-label="Doctor directory">
        <div className="ps-container">
          <div className="ps-filter-bar">
            <div className="ps-search">
              <Icon name="search" />
              <input
                type="search"
                aria-label="Search doctor by name, specialty, or degree"
                placeholder="Search doctor by name, specialty, or degree..."
                value={search}
                onChange={(e) => setSearch(e.target.value)}
              />
              {search ? (
                <button type="button" className="ps-search-clear" aria-label="Clear search input" onClick={() => setSearch("")}>
                  <Icon name="close" size={16} />
                </button>
              ) : null}
            </div>
            <div className="ps-chips" role="group" aria-label="Departments">
              {[{ value: "all", name: "All Departments" }, ...departments.map((d) => ({ value: d.slug, name: d.name }))].map((d) => (
                <button
                  key={d.value}
                  type="button"
                  className={department.toLowerCase() === d.value.toLowerCase() || label === d.name ? "ps-chip ps-chip-active" : "ps-chip"}
                  aria-pressed={department.toLowerCase() === d.value.toLowerCase() || label === d.name}
                  onClick={() => setDepartment(d.value)}
                >
                  {d.name}
                </button>
              ))}
            </div>
          </div>
          {load.kind === "ready" && doctors.length > 0 ? (
            <p className="ps-result-line" aria-live="polite">
              Showing <strong>{shown.length}</strong> specialist{shown.length === 1 ? "" : "s"}
              {department !== "all" ? (
                <>
                  {" "}
                  in <strong>{label}</strong>
                </>
              ) : null}
              {term ? (
                <>
                  {" "}
                  matching <strong>"{term}"</strong>
                </>
              ) : null}
              {department !== "all" || term ? (
                <button type="button" className="ps-link-button" onClick={resetFilters}>
                  Reset all filters
                </button>
              ) : null}
            </p>
          ) : null}
          {results}
        </div>
      </section>
    </PublicLayout>
  );
}
