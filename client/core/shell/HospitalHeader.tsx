import { useEffect, useRef, useState } from "react";
import { callAction } from "../backend/actions";
import { HOSPITAL_METADATA } from "../hospital";
import { currentPath } from "../navigation";
import { routeFor } from "../../routes";
import { Icon } from "../ui/icons";
import { Spinner } from "../ui/Spinner";
import { dhakaClock } from "./dhaka-clock";
import { SIDEBAR_EVENTS } from "./HospitalSidebar";

interface ActivityRow {
  id: string;
  action: string;
  entity_type: string;
  created_at: string;
}

const activityTime = new Intl.DateTimeFormat("en-GB", { hour: "2-digit", minute: "2-digit", timeZone: "Asia/Dhaka" });

export function HospitalHeader() {
  const [clock, setClock] = useState<{ time: string; date: string }>({ time: "--:--", date: "--" });
  const [panelOpen, setPanelOpen] = useState(false);
  const [activity, setActivity] = useState<ActivityRow[] | null>(null);
  // A refusal or failure is said as such, never shown as "no activity".
  const [activityError, setActivityError] = useState<string | null>(null);
  const activityRef = useRef<HTMLDivElement>(null);
  const title = routeFor(currentPath())?.title;

  useEffect(() => {
    const tick = () => setClock(dhakaClock(new Date()));
    tick();
    const timer = window.setInterval(tick, 30_000);
    return () => window.clearInterval(timer);
  }, []);

  useEffect(() => {
    let cancelled = false;
    callAction<ActivityRow[]>("getRecentActivityAction")
      .then((result) => {
        if (cancelled) return;
        if (!result.success) {
          console.error("[HospitalHeader] recent activity error:", result.error);
          setActivityError(result.error);
          return;
        }
        setActivity(Array.isArray(result.data) ? result.data : []);
      })
      .catch((e: unknown) => {
        console.error("[HospitalHeader] recent activity error:", e);
        if (!cancelled) setActivityError(e instanceof Error && e.message ? e.message : "Recent activity could not be loaded.");
      });
    return () => {
      cancelled = true;
    };
  }, []);

  useEffect(() => {
    if (!panelOpen) return;
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && setPanelOpen(false);
    const onClick = (e: MouseEvent) => {
      if (activityRef.current && !activityRef.current.contains(e.target as Node)) setPanelOpen(false);
    };
    document.addEventListener("keydown", onKey);
    document.addEventListener("mousedown", onClick);
    return () => {
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("mousedown", onClick);
    };
  }, [panelOpen]);

  return (
    <header className="vh-header">
      <button
        type="button"
        className="vh-icon-btn vh-header-menu"
        onClick={() => window.dispatchEvent(new CustomEvent(SIDEBAR_EVENTS.toggle))}
        aria-label="Open Hospital Navigation Menu"
      >
        <Icon name="menu" />
      </button>
      <span className="vh-header-code">{HOSPITAL_METADATA.code} CENTRAL CLOUD</span>
      {title ? <span className="vh-header-title vh-hide-narrow">{title}</span> : null}
      <span className="vh-spacer" />
      <span className="vh-header-clock vh-hide-narrow" aria-label="Dhaka time">
        <Icon name="clock" size={16} />
        Dhaka BST: {clock.time} ({clock.date})
      </span>
      <div className="vh-header-activity" ref={activityRef}>
        <button
          type="button"
          className="vh-btn vh-btn-secondary vh-btn-sm"
          aria-label="Recent System Activity"
          aria-expanded={panelOpen}
          onClick={() => setPanelOpen((o) => !o)}
        >
          <Icon name="bell" size={16} />
          <span className="vh-hide-narrow">Recent System Activity</span>
        </button>
        {panelOpen ? (
          <div className="vh-activity-panel" role="dialog" aria-label="Recent System Activity">
            <h2>Recent System Activity</h2>
            {activityError ? (
              <div className="vh-activity-empty" role="alert">
                <p>Recent activity could not be loaded.</p>
                <p className="vh-muted">{activityError}</p>
              </div>
            ) : activity === null ? (
              <div className="vh-activity-empty">
                <Spinner label="Loading activity records..." />
              </div>
            ) : activity.length === 0 ? (
              <div className="vh-activity-empty">
                <p>No unread notifications or activity</p>
                <p>System actions will appear here as staff perform tasks.</p>
              </div>
            ) : (
              <ul>
                {activity.map((row) => (
                  <li key={row.id}>
                    <p>
                      <strong>{row.action}</strong> on {row.entity_type}{" "}
                      <span className="vh-muted">{activityTime.format(new Date(row.created_at))}</span>
                    </p>
                    <p className="vh-muted">Audit trail record logged in system ledger.</p>
                  </li>
                ))}
              </ul>
            )}
          </div>
        ) : null}
      </div>
      <a className="vh-btn vh-btn-ghost vh-btn-sm vh-hide-narrow" href="/" target="_blank" rel="noopener noreferrer">
        <Icon name="external" size={14} />
        Public Website
      </a>
    </header>
  );
}
