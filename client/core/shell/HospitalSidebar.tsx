import { useEffect, useState } from "react";
import { APP_VERSION } from "../hospital";
import { currentPath } from "../navigation";
import { clearOfflineCacheAndReload } from "../offline/cache-sync";
import { getCurrentUserSession } from "../session";
import { Icon } from "../ui/icons";
import { isCurrentItem, menuKeysFor, menuMark, visibleMenu } from "./menu";
import { signOutAndLeave } from "./sign-out";

interface SidebarUser {
  role: string | null;
  keys: readonly string[];
  name: string;
  email: string | null;
}

export const SIDEBAR_EVENTS = { toggle: "vhms:toggle-sidebar", open: "vhms:open-sidebar", close: "vhms:close-sidebar" } as const;

export function HospitalSidebar() {
  const [user, setUser] = useState<SidebarUser | null>(null);
  const [collapsed, setCollapsed] = useState(false);
  const [open, setOpen] = useState(false);
  const [signingOut, setSigningOut] = useState(false);
  const path = currentPath();

  useEffect(() => {
    let cancelled = false;
    getCurrentUserSession()
      .then((s) => {
        if (cancelled) return;
        if (!s.userId) {
          setUser({ role: null, keys: [], name: "Unauthenticated", email: null });
          return;
        }
        const role = s.roles[0] ?? null;
        const name = (s.profile?.full_name as string | null | undefined) || s.email?.split("@")[0] || "Hospital Staff";
        setUser({ role, keys: menuKeysFor(role, s.permissions), name, email: s.email });
      })
      .catch((e: unknown) => {
        console.error("[HospitalSidebar] initSession error:", e);
        if (!cancelled) setUser({ role: null, keys: [], name: "Hospital Staff", email: null });
      });
    return () => {
      cancelled = true;
    };
  }, []);

  useEffect(() => {
    const toggle = () => setOpen((o) => !o);
    const show = () => setOpen(true);
    const hide = () => setOpen(false);
    window.addEventListener(SIDEBAR_EVENTS.toggle, toggle);
    window.addEventListener(SIDEBAR_EVENTS.open, show);
    window.addEventListener(SIDEBAR_EVENTS.close, hide);
    return () => {
      window.removeEventListener(SIDEBAR_EVENTS.toggle, toggle);
      window.removeEventListener(SIDEBAR_EVENTS.open, show);
      window.removeEventListener(SIDEBAR_EVENTS.close, hide);
    };
  }, []);

  const sections = user ? visibleMenu(user.role, user.keys) : [];
  const roleText = user === null ? "Verifying session..." : user.role ? user.role.replace(/_/g, " ") : "Restricted Access";
  const classes = ["vh-sidebar", collapsed ? "vh-sidebar-collapsed" : "", open ? "vh-sidebar-open" : ""].filter(Boolean).join(" ");

  const signOut = () => {
    setSigningOut(true);
    void signOutAndLeave("/login");
  };

  return (
    <>
      {open ? <div className="vh-sidebar-overlay" onClick={() => setOpen(false)} aria-hidden="true" /> : null}
      <aside className={classes} aria-label="Hospital navigation">
        <div className="vh-sidebar-head">
          <a className="vh-brand" href="/app/dashboard" title="VELMORA HOSPITAL & DIAGNOSTIC">
            <span className="vh-brand-badge">VH</span>
            <span className="vh-brand-text">
              <span className="vh-brand-name">VELMORA HOSPITAL</span>
              <span className="vh-brand-sub">&amp; DIAGNOSTIC</span>
            </span>
          </a>
          <button
            type="button"
            className="vh-icon-btn vh-sidebar-collapse"
            onClick={() => setCollapsed((c) => !c)}
            aria-label={collapsed ? "Expand sidebar navigation" : "Collapse sidebar navigation"}
            title={collapsed ? "Expand sidebar navigation" : "Collapse sidebar navigation"}
          >
            <Icon name={collapsed ? "chevronRight" : "chevronLeft"} />
          </button>
          <button type="button" className="vh-icon-btn vh-sidebar-close" onClick={() => setOpen(false)} aria-label="Close Navigation Menu">
            <Icon name="close" />
          </button>
        </div>

        <div className="vh-role-panel">
          <p className="vh-role-panel-label">Verified Staff Role</p>
          <p className="vh-role-panel-value">{roleText}</p>
        </div>

        <nav className="vh-nav" aria-label="Modules">
          {sections.map((section) => (
            <div className="vh-nav-group" key={section.group}>
              <p className="vh-nav-group-title">{section.group}</p>
              <ul>
                {section.items.map((item) => {
                  const current = isCurrentItem(item.path, path);
                  return (
                    <li key={item.path}>
                      <a
                        className="vh-nav-item"
                        href={item.path}
                        aria-current={current ? "page" : undefined}
                        title={collapsed ? item.label : undefined}
                        onClick={() => setOpen(false)}
                      >
                        <span className="vh-nav-mark" aria-hidden="true">
                          {menuMark(item.label)}
                        </span>
                        <span className="vh-nav-label">{item.label}</span>
                      </a>
                    </li>
                  );
                })}
              </ul>
            </div>
          ))}
        </nav>

        <div className="vh-sidebar-foot">
          <div className="vh-sidebar-foot-row">
            <span className="vh-live-dot" aria-hidden="true" />
            <span className="vh-sidebar-foot-text">
              {APP_VERSION} · Live
            </span>
          </div>
          <button
            type="button"
            className="vh-sidebar-btn"
            onClick={() => void clearOfflineCacheAndReload()}
            title="ক্লিয়ার ক্যাশ ও রিলোড / Clear Stale Cache & Sync Latest Features"
          >
            <Icon name="refresh" size={14} />
            <span className="vh-sidebar-foot-text">ক্যাশ সিঙ্ক</span>
          </button>
          <div className="vh-sidebar-foot-row">
            <div className="vh-sidebar-user vh-sidebar-foot-text">
              <p className="vh-sidebar-user-name">{user?.name ?? "…"}</p>
              <p className="vh-sidebar-user-sub">{user?.email || (user?.role ? user.role.replace(/_/g, " ") : "staff")}</p>
            </div>
            <button
              type="button"
              className="vh-icon-btn"
              onClick={signOut}
              disabled={signingOut}
              aria-label="সাইন আউট / Sign out"
              title="সাইন আউট / Sign out"
            >
              <Icon name="logout" />
            </button>
          </div>
        </div>
      </aside>
      <button
        type="button"
        className="vh-btn vh-btn-primary vh-btn-sm vh-sidebar-fab vh-no-print"
        onClick={() => setOpen((o) => !o)}
        aria-label={open ? "Close Navigation Menu" : "Open Navigation Menu"}
        aria-expanded={open}
      >
        <Icon name={open ? "close" : "menu"} />
      </button>
    </>
  );
}
