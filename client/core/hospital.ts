import profile from "../../config/hospital.json";

const override = (value: string, fallback: string) => (value.length > 0 ? value : fallback);

export const HOSPITAL_METADATA = {
  ...profile,
  code: override(__VHMS_HOSPITAL_CODE__, profile.code),
  regNo: override(__VHMS_HOSPITAL_REG_NO__, override(profile.regNo, profile.dghsFacilityId)),
  currency: override(__VHMS_DEFAULT_CURRENCY__, profile.currency),
} as const;

export const APP_VERSION: string = profile.appVersion;

// The hospital's own district: the last part of its "Division / District" registration.
export function hospitalDistrict(): string {
  const parts = HOSPITAL_METADATA.dghsDivisionDistrict.split("/");
  return (parts[parts.length - 1] ?? "").trim();
}
