import type { PublicDepartment, PublicDoctor } from "./api";

// Card initials: "Dr. Farhana Rahman" -> "FR"; a lone word gives its first two letters.
export function doctorInitials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  const first = words[0];
  if (first === undefined) return "DR";
  if (words.length === 1) return first.slice(0, 2).toUpperCase();
  const rest = first.replace(/\./g, "").toLowerCase().startsWith("dr") ? words.slice(1) : words;
  if (rest.length === 0) return first.slice(0, 2).toUpperCase();
  const letters = rest
    .slice(0, 2)
    .map((w) => w.charAt(0))
    .join("")
    .toUpperCase();
  return letters || "DR";
}

export function slugOf(text: string): string {
  return text.toLowerCase().trim().replace(/[\s_]+/g, "-");
}

export function matchesSearch(doctor: PublicDoctor, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  return [doctor.full_name, doctor.specialization, doctor.degrees, doctor.department_name, doctor.designation, doctor.room_number].some(
    (field) => (field ?? "").toLowerCase().includes(needle),
  );
}

export function matchesDepartment(doctor: PublicDoctor, filter: string): boolean {
  if (filter === "all") return true;
  const f = filter.trim().toLowerCase();
  const wanted = slugOf(f);
  const own = (doctor.department_slug ?? "").toLowerCase();
  const name = (doctor.department_name ?? "").toLowerCase();
  if (own === f || own === wanted) return true;
  if (name === f || slugOf(name) === wanted) return true;
  return own !== "" && (own.includes(wanted) || wanted.includes(own));
}

export function filterDoctors(doctors: readonly PublicDoctor[], search: string, department: string): PublicDoctor[] {
  return doctors.filter((d) => matchesSearch(d, search) && matchesDepartment(d, department));
}

export function departmentLabel(filter: string, departments: readonly PublicDepartment[]): string {
  if (filter === "all") return "All Departments";
  const f = filter.trim().toLowerCase();
  const found = departments.find((d) => {
    const slug = (d.slug ?? "").toLowerCase();
    return slug === f || slug === slugOf(f) || d.name.toLowerCase() === f;
  });
  return found ? found.name : filter;
}

// The address parameters of /doctors: `department` or `dept`, `search` or `q`, `doctor`.
export function directoryParams(search: string): { department: string; search: string; doctor: string } {
  const params = new URLSearchParams(search);
  return {
    department: params.get("department") || params.get("dept") || "all",
    search: params.get("search") || params.get("q") || "",
    doctor: params.get("doctor") || "",
  };
}
