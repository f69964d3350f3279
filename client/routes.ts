// Every address the client answers. The build makes one HTML page for each; `pages.ts` says
// which screen each one shows.
export type RouteKind = "public" | "auth" | "display" | "staff" | "system";

export const MENU_GROUPS = [
  "Main",
  "Front Desk & Clinical",
  "Diagnostics & Pharmacy",
  "Ward, ICU & Services",
  "Finance & Enterprise ERP",
] as const;

export type MenuGroup = (typeof MENU_GROUPS)[number];

export interface RouteDef {
  path: string;
  kind: RouteKind;
  title: string;
  // Staff routes: the key that shows the sidebar entry, and where the entry sits.
  permission?: string;
  menu?: { group: MenuGroup; label: string };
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

const staff = (path: string, title: string, permission?: string, menu?: RouteDef["menu"]): RouteDef => ({
  path,
  kind: "staff",
  title,
  ...(permission ? { permission } : {}),
  ...(menu ? { menu } : {}),
});

// Sidebar order; routes without `menu` are reached from other pages.
const staffRoutes: RouteDef[] = [
  staff("/app/dashboard", "Dashboard", "dashboard.view", { group: "Main", label: "Executive Dashboard" }),
  staff("/app/patients", "Patients", "patients.view", { group: "Front Desk & Clinical", label: "Patient Registry" }),
  staff("/app/appointments", "Appointments", "appointments.view", { group: "Front Desk & Clinical", label: "Appointments & Tokens" }),
  staff("/app/doctors", "Doctors", "doctors.view", { group: "Front Desk & Clinical", label: "Doctors & Roster" }),
  staff("/app/opd", "OPD", "opd.view", { group: "Front Desk & Clinical", label: "OPD Consultation" }),
  staff("/app/ipd", "IPD", "ipd.view", { group: "Front Desk & Clinical", label: "IPD Admissions" }),
  staff("/app/emergency", "Emergency", "emergency.view", { group: "Front Desk & Clinical", label: "24/7 Emergency Triage" }),
  staff("/app/specialties", "Specialties", "specialties.view", { group: "Front Desk & Clinical", label: "Specialty Clinics" }),
  staff("/app/lab", "Laboratory", "lab.view", { group: "Diagnostics & Pharmacy", label: "Pathology & Tests" }),
  staff("/app/radiology", "Radiology", "radiology.view", { group: "Diagnostics & Pharmacy", label: "Radiology & Imaging" }),
  staff("/app/blood-bank", "Blood Bank", "blood_bank.view", { group: "Diagnostics & Pharmacy", label: "Blood Bank & Transfusion" }),
  staff("/app/pharmacy", "Pharmacy", "pharmacy.view", { group: "Diagnostics & Pharmacy", label: "Pharmacy & Stock POS" }),
  staff("/app/beds", "Beds", "beds.view", { group: "Ward, ICU & Services", label: "Bed & Cabin Matrix" }),
  staff("/app/critical-care", "Critical Care", "critical_care.view", {
    group: "Ward, ICU & Services",
    label: "Critical Care (ICU/ICCU/CCU/SICU/MICU/PICU)",
  }),
  staff("/app/ot", "Operating Theatre", "ot.view", { group: "Ward, ICU & Services", label: "Operation Theater (OT)" }),
  staff("/app/prescriptions", "Prescriptions", "prescriptions.view", { group: "Ward, ICU & Services", label: "Digital Prescriptions" }),
  staff("/app/registrar", "Registrar", "registrar.view", { group: "Ward, ICU & Services", label: "Medical Certificates" }),
  staff("/app/ambulance", "Ambulance", "ambulance.view", { group: "Ward, ICU & Services", label: "Ambulance Transport" }),
  staff("/app/daycare", "Daycare", "daycare.view", { group: "Ward, ICU & Services", label: "Day Care Unit" }),
  staff("/app/billing", "Billing", "billing.view", { group: "Finance & Enterprise ERP", label: "Billing & Cashier" }),
  staff("/app/expenses", "Expenses", "billing.view", { group: "Finance & Enterprise ERP", label: "Hospital Expenses" }),
  staff("/app/insurance", "Insurance", "insurance.view", { group: "Finance & Enterprise ERP", label: "Insurance & TPA Claims" }),
  staff("/app/referrals", "Referrals", "referral.view", { group: "Finance & Enterprise ERP", label: "Referral & Commission" }),
  staff("/app/accounting", "Accounting", "accounting.view", { group: "Finance & Enterprise ERP", label: "Accounting & Ledger" }),
  staff("/app/procurement", "Procurement", "procurement.view", { group: "Finance & Enterprise ERP", label: "Procurement & GRN" }),
  staff("/app/assets", "Assets", "assets.view", { group: "Finance & Enterprise ERP", label: "Fixed Assets & Equipment" }),
  staff("/app/biomedical", "Biomedical", "biomedical.view", { group: "Finance & Enterprise ERP", label: "Biomedical & Radiation Safety" }),
  staff("/app/canteen", "Canteen", "canteen.view", { group: "Finance & Enterprise ERP", label: "Canteen & Cafeteria POS" }),
  staff("/app/scholarship", "Scholarship", "scholarship.view", { group: "Finance & Enterprise ERP", label: "Welfare & Scholarships" }),
  staff("/app/feedback", "Feedback", "feedback.view", { group: "Finance & Enterprise ERP", label: "Patient Feedback & Complaints" }),
  staff("/app/hr", "Human Resources", "hr.view", { group: "Finance & Enterprise ERP", label: "HR & Biometrics" }),
  staff("/app/reports", "Reports", "reports.view", { group: "Finance & Enterprise ERP", label: "Financial Reports" }),
  staff("/app/settings/staff", "Staff", "staff.view", { group: "Finance & Enterprise ERP", label: "Staff Directory & Access" }),
  staff("/app/settings/hardware", "Hardware", "settings.view", { group: "Finance & Enterprise ERP", label: "Hardware & Devices" }),
  staff("/app/settings", "Settings", "settings.view", { group: "Finance & Enterprise ERP", label: "Settings & Audit Logs" }),
  staff("/app", "Dashboard"),
  staff("/app/billing/reconciliation", "Reconciliation", "payments.reconcile"),
  staff("/app/patients/preview", "Patient 360", "patients.view"),
  staff("/app/settings/security", "Security"),
  staff("/app/settings/notifications", "Notifications", "notifications.view"),
];

export const routes: RouteDef[] = [
  ...publicRoutes,
  ...authRoutes,
  ...displayRoutes,
  ...staffRoutes,
  { path: "/docs/presentation", kind: "system", title: "Staff Training Presentation" },
  { path: "/_not-found", kind: "system", title: "Page Not Found" },
  { path: "/404", kind: "system", title: "Page Not Found" },
];

// "/" -> "index.html", "/app/billing" -> "app/billing.html"
export function pageFileFor(path: string): string {
  return path === "/" ? "index.html" : `${path.slice(1)}.html`;
}

export function routeFor(path: string): RouteDef | undefined {
  return routes.find((r) => r.path === path);
}
