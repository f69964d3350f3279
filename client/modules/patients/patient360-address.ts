// Which patient the Patient 360 page shows: `id`, else `patientId`, else the last segment of an
// address such as /app/patients/<id> (which the service answers with this page).
export function patientIdFromAddress(search: string, pathname: string): string | null {
  const query = new URLSearchParams(search);
  for (const name of ["id", "patientId"]) {
    const value = query.get(name)?.trim();
    if (value) return value;
  }
  const last = pathname.replace(/\.html$/, "").split("/").filter(Boolean).at(-1);
  if (!last || last === "preview" || last === "patients") return null;
  try {
    return decodeURIComponent(last);
  } catch {
    return null;
  }
}
