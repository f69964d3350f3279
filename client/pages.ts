import type { ComponentType } from "react";

// Route -> the screen it shows, loaded on demand so each page downloads only its own code.
// A staff route without an entry shows the shell with the "being installed" notice.
type PageLoader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, PageLoader> = {
  "/": () => import("./public/HomePage"),
  "/about": () => import("./public/AboutPage"),
  "/services": () => import("./public/ServicesPage"),
  "/doctors": () => import("./public/DoctorsPage"),
  "/appointment": () => import("./public/AppointmentPage"),
  "/check-token": () => import("./public/CheckTokenPage"),
  "/contact": () => import("./public/ContactPage"),
  "/privacy": () => import("./public/PrivacyPage"),
  "/terms": () => import("./public/TermsPage"),
  "/consent": () => import("./public/ConsentPage"),
  "/downloads/desktop": () => import("./public/DesktopDownloadPage"),
  "/displays/queue": () => import("./public/QueueDisplayPage"),
  "/displays/triage": () => import("./public/TriageDisplayPage"),
  "/login": () => import("./core/auth/LoginPage"),
  "/mfa": () => import("./core/auth/MfaPage"),
  "/forgot-password": () => import("./core/auth/ForgotPasswordPage"),
  "/auth/confirm": () => import("./core/auth/AuthConfirmPage"),
  "/reset-password": () => import("./core/auth/ResetPasswordPage"),
  "/app/settings/security": () => import("./core/auth/SecurityPage"),
  "/app/settings": () => import("./core/settings/SettingsPage"),
  "/app/doctors": () => import("./modules/outpatient/DoctorsPage"),
  "/app/appointments": () => import("./modules/outpatient/AppointmentsPage"),
  "/app/opd": () => import("./modules/outpatient/OpdConsolePage"),
  "/app/prescriptions": () => import("./modules/outpatient/PrescriptionsPage"),
  "/app/patients": () => import("./modules/patients/PatientDirectoryPage"),
  "/app/patients/preview": () => import("./modules/patients/Patient360Page"),
  "/app/lab": () => import("./modules/diagnostics/LabPage"),
  "/app/beds": () => import("./modules/inpatient/BedsPage"),
  "/app/ipd": () => import("./modules/ipd/IpdConsolePage"),
  "/app/critical-care": () => import("./modules/critical_care/CriticalCarePage"),
  "/app/emergency": () => import("./modules/emergency/EmergencyPage"),
  "/app/ot": () => import("./modules/theatre/OtPage"),
  "/app/daycare": () => import("./modules/theatre/DaycarePage"),
  "/docs/presentation": () => import("./public/PresentationPage"),
  "/app/accounting": () => import("./modules/finance/AccountingPage"),
  "/app/billing": () => import("./modules/billing/BillingPage"),
  "/app/billing/reconciliation": () => import("./modules/billing/ReconciliationPage"),
  "/app/referrals": () => import("./modules/referrals/ReferralsPage"),
  "/_not-found": () => import("./core/NotFoundPage"),
  "/404": () => import("./core/NotFoundPage"),
};

// What a staff page shows while its own code arrives, where it has its own words for it.
export const pageLoadingLabels: Record<string, string> = {
  "/app/billing": "বিলিং ড্যাশবোর্ড লোড হচ্ছে... (Loading Billing Dashboard)",
};
