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
