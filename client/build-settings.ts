import { readFileSync } from "node:fs";

// Build-time settings of the client: the backend address and the hospital profile overrides.
// They are read from the environment of the build and compiled in as constants.
const env = (name: string, fallback: string): string => {
  const value = process.env[name];
  return value && value.length > 0 ? value : fallback;
};

export function buildDefines(): Record<string, string> {
  return {
    __VHMS_BACKEND_URL__: JSON.stringify(env("VHMS_BACKEND_URL", "")),
    __VHMS_HOSPITAL_CODE__: JSON.stringify(env("HOSPITAL_CODE", "")),
    __VHMS_HOSPITAL_REG_NO__: JSON.stringify(env("HOSPITAL_REG_NO", "")),
    __VHMS_DEFAULT_CURRENCY__: JSON.stringify(env("DEFAULT_CURRENCY", "")),
  };
}

export interface OfflineWorkerValues {
  appVersion: string;
  backendUrl: string;
}

export function offlineWorkerValues(): OfflineWorkerValues {
  const profile = JSON.parse(readFileSync(new URL("../config/hospital.json", import.meta.url), "utf8")) as { appVersion: string };
  return { appVersion: profile.appVersion.replace(/^v/, ""), backendUrl: env("VHMS_BACKEND_URL", "") };
}

// The worker is a plain static file; the build writes the version and backend address into it.
export function renderOfflineWorker(source: string, values: OfflineWorkerValues = offlineWorkerValues()): string {
  const literal = (text: string) => JSON.stringify(text).slice(1, -1);
  return source.replaceAll("%VHMS_APP_VERSION%", literal(values.appVersion)).replaceAll("%VHMS_BACKEND_URL%", literal(values.backendUrl));
}

// The facts the generated metadata files state; the public website's address may be overridden
// for the build (VHMS_PUBLIC_SITE_URL).
export function siteFacts(): import("./build-files.ts").SiteFacts {
  const profile = JSON.parse(readFileSync(new URL("../config/hospital.json", import.meta.url), "utf8")) as Record<string, string>;
  return {
    site: env("VHMS_PUBLIC_SITE_URL", profile.website ?? "").replace(/\/+$/, ""),
    name: profile.name ?? "",
    banglaName: profile.banglaName ?? "",
    address: profile.normalizedAddress ?? "",
    phone: profile.phone ?? "",
    emergencyHotline: profile.emergencyHotline ?? "",
    email: profile.email ?? "",
    version: (profile.appVersion ?? "").replace(/^v/, ""),
  };
}
