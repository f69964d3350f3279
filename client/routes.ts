// Every address the client answers. The build makes one HTML page for each; `pages.ts` says
// which screen each one shows.
export type RouteKind = "public" | "auth" | "display" | "staff" | "system";

export interface RouteDef {
  path: string;
  kind: RouteKind;
  title: string;
}

const publicRoutes: RouteDef[] = [
  { path: "/", kind: "public", title: "Velmora Hospital and Diagnostic Center" },
  { path: "/about", kind: "public", title: "About" },
  { path: "/services", kind: "public", title: "Services" },
  { path: "/doctors", kind: "public", title: "Doctors" },
  { path: "/appointment", kind: "public", title: "Book a Serial" },
  { path: "/check-token", kind: "public", title: "Check Token" },
  { path: "/contact", kind: "public", title: "Contact" },
  { path: "/privacy", kind: "public", title: "Privacy Policy" },
  { path: "/terms", kind: "public", title: "Terms of Service" },
  { path: "/consent", kind: "public", title: "Patient Consent" },
  { path: "/downloads/desktop", kind: "public", title: "Desktop Client" },
];

const authRoutes: RouteDef[] = [
  { path: "/login", kind: "auth", title: "Staff Sign In" },
  { path: "/mfa", kind: "auth", title: "Two-Factor Verification" },
  { path: "/forgot-password", kind: "auth", title: "Forgot Password" },
  { path: "/reset-password", kind: "auth", title: "Reset Password" },
  { path: "/auth/confirm", kind: "auth", title: "Confirming" },
];

const displayRoutes: RouteDef[] = [
  { path: "/displays/queue", kind: "display", title: "OPD Token Queue" },
  { path: "/displays/triage", kind: "display", title: "Emergency Triage Board" },
];

const staffPaths: [string, string][] = [
  ["/app", "Dashboard"],
  ["/app/accounting", "Accounting"],
  ["/app/ambulance", "Ambulance"],
  ["/app/appointments", "Appointments"],
  ["/app/assets", "Assets"],
  ["/app/beds", "Beds"],
  ["/app/billing", "Billing"],
  ["/app/billing/reconciliation", "Reconciliation"],
  ["/app/biomedical", "Biomedical"],
  ["/app/blood-bank", "Blood Bank"],
  ["/app/canteen", "Canteen"],
  ["/app/critical-care", "Critical Care"],
  ["/app/dashboard", "Dashboard"],
  ["/app/daycare", "Daycare"],
  ["/app/doctors", "Doctors"],
  ["/app/emergency", "Emergency"],
  ["/app/expenses", "Expenses"],
  ["/app/feedback", "Feedback"],
  ["/app/hr", "Human Resources"],
  ["/app/insurance", "Insurance"],
  ["/app/ipd", "IPD"],
  ["/app/lab", "Laboratory"],
  ["/app/opd", "OPD"],
  ["/app/ot", "Operating Theatre"],
  ["/app/patients", "Patients"],
  ["/app/patients/preview", "Patient 360"],
  ["/app/pharmacy", "Pharmacy"],
  ["/app/prescriptions", "Prescriptions"],
  ["/app/procurement", "Procurement"],
  ["/app/radiology", "Radiology"],
  ["/app/referrals", "Referrals"],
  ["/app/registrar", "Registrar"],
  ["/app/reports", "Reports"],
  ["/app/scholarship", "Scholarship"],
  ["/app/settings", "Settings"],
  ["/app/settings/hardware", "Hardware"],
  ["/app/settings/notifications", "Notifications"],
  ["/app/settings/security", "Security"],
  ["/app/settings/staff", "Staff"],
  ["/app/specialties", "Specialties"],
];

export const routes: RouteDef[] = [
  ...publicRoutes,
  ...authRoutes,
  ...displayRoutes,
  ...staffPaths.map(([path, title]): RouteDef => ({ path, kind: "staff", title })),
  { path: "/_not-found", kind: "system", title: "Page Not Found" },
  { path: "/404", kind: "system", title: "Page Not Found" },
];

// "/" -> "index.html", "/app/billing" -> "app/billing.html"
export function pageFileFor(path: string): string {
  return path === "/" ? "index.html" : `${path.slice(1)}.html`;
}
