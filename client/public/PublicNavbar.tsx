import { useEffect, useState } from "react";
import { HOSPITAL_METADATA } from "../core/hospital";
import { Icon } from "../core/ui";
import { isCurrentPage, PUBLIC_MENU, telHref } from "./nav";

export function PublicNavbar() {
  const [open, setOpen] = useState(false);
  const [pathname, setPathname] = useState(() => window.location.pathname);
  const h = HOSPITAL_METADATA;

  useEffect(() => {
    const onPage = () => {
      setPathname(window.location.pathname);
      setOpen(false);
    };
    window.addEventListener("popstate", onPage);
    window.addEventListener("hashchange", onPage);
    return () => {
      window.removeEventListener("popstate", onPage);
      window.removeEventListener("hashchange", onPage);
    };
  }, []);

  useEffect(() => {
    if (!open) return;
    const previous = document.body.style.overflow;
    document.body.style.overflow = "hidden";
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") setOpen(false);
    };
    document.addEventListener("keydown", onKey);
    return () => {
      document.body.style.overflow = previous;
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  const items = (onChoose?: () => void) =>
    PUBLIC_MENU.map((item) => {
      const current = isCurrentPage(item.href, pathname);
      return (
        <li key={item.href}>
          <a href={item.href} className={current ? "ps-nav-link ps-nav-link-current" : "ps-nav-link"} aria-current={current ? "page" : undefined} onClick={onChoose}>
            {item.label}
          </a>
        </li>
      );
    });

  return (
    <header className="ps-navbar">
      <div className="ps-topstrip">
        <div className="ps-container ps-topstrip-row">
          <span>
            Emergency:{" "}
            {h.emergencyHotline ? <a href={telHref(h.emergencyHotline)}>{h.emergencyHotline}</a> : <a href="/contact">Emergency Desk</a>}
          </span>
          {h.ambulanceHotline ? (
            <span className="ps-hide-sm">
              Ambulance: <a href={telHref(h.ambulanceHotline)}>{h.ambulanceHotline}</a>
            </span>
          ) : null}
          <span className="ps-hide-below-md">Emergency & Diagnostic Services</span>
          <span className="ps-spacer" />
          <a href="/login" className="ps-staff-link">
            Staff Login
          </a>
        </div>
      </div>
      <div className="ps-container ps-mainbar">
        <a href="/" className="ps-brand">
          <span className="ps-brand-badge" aria-hidden="true">
            VH
          </span>
          <span className="ps-brand-text">
            <span className="ps-brand-name">{(h.shortName || "VELMORA HOSPITAL").toUpperCase()}</span>
            <span className="ps-brand-bangla" lang="bn">
              {h.banglaName}
            </span>
          </span>
        </a>
        <nav aria-label="Main navigation" className="ps-nav-desktop">
          <ul>{items()}</ul>
        </nav>
        <a href="/appointment" className="ps-btn ps-btn-primary ps-show-lg">
          Get Appointment
        </a>
        <div className="ps-mobile-actions">
          <a href="/appointment" className="ps-btn ps-btn-primary ps-btn-sm ps-hide-xs">
            Book
          </a>
          <button
            type="button"
            className="ps-menu-btn"
            aria-expanded={open}
            aria-controls="ps-mobile-menu"
            aria-label={open ? "Close navigation menu" : "Open navigation menu"}
            onClick={() => setOpen((o) => !o)}
          >
            <Icon name={open ? "close" : "menu"} size={22} />
          </button>
        </div>
      </div>
      {open ? (
        <nav id="ps-mobile-menu" className="ps-mobile-menu" aria-label="Mobile navigation">
          <ul>
            {items(() => setOpen(false))}
            <li>
              <a href="/login" className="ps-nav-link" onClick={() => setOpen(false)}>
                Hospital Staff & Doctor ERP Login
              </a>
            </li>
          </ul>
        </nav>
      ) : null}
    </header>
  );
}
