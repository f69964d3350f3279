import type { ComponentType } from "react";

// Route -> the screen it shows, loaded on demand so each page downloads only its own code.
// A staff route without an entry shows the shell with the "being installed" notice.
type PageLoader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, PageLoader> = {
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
  "/_not-found": () => import("./core/NotFoundPage"),
  "/404": () => import("./core/NotFoundPage"),
};
