import { backendUrl } from "../core/backend";
import { HOSPITAL_METADATA } from "../core/hospital";
import { visitingHoursText, type PublicScheduleRow } from "./visiting-hours";

// The public actions the website and the lobby boards call, without a session. Every call names
// the hospital's own organisation; the service refuses any other.

export interface PublicDoctor {
  id: string;
  full_name: string;
  degrees: string | null;
  designation: string | null;
  specialization: string | null;
  room_number: string | null;
  opd_fee: number;
  avatar_url: string | null;
  public_bio: string | null;
  department_name: string;
  department_slug: string | null;
  schedules: PublicScheduleRow[];
  visiting_hours_text: string;
}

export interface PublicSlot {
  id: string;
  day_of_week: string;
  start_time: string;
  end_time: string;
  max_tokens: number;
  room_number: string;
  slot_label: string;
}

export interface PublicDepartment {
  id: string;
  name: string;
  slug: string;
  description: string | null;
}

export type PublicQueueStatus = "waiting" | "calling" | "serving";

export interface PublicQueueEntry {
  id: string;
  doctor_name: string;
  room_number: string;
  token_number: number;
  status: PublicQueueStatus | string;
  called_at: string | null;
}

export interface TokenStatus {
  success: boolean;
  found: boolean;
  token_number?: string | null;
  status?: string | null;
  status_label?: string | null;
  doctor_name?: string | null;
  room_number?: string | null;
  queue_ahead?: number | null;
  has_other_date?: boolean;
  scheduled_date?: string | null;
  error?: string | null;
}

export interface BookingInput {
  doctorId: string;
  scheduleId: string;
  appointmentDate: string;
  patientName: string;
  patientPhone: string;
  patientGender?: string;
  patientAge?: number;
  notes?: string;
}

export interface BookingConfirmation {
  appointmentId: string;
  tokenNumber: number;
  patientCode: string;
  appointmentDate: string;
  doctorName: string;
  roomNumber: string;
  opdFee: number;
}

export interface ContactInput {
  name: string;
  phone: string;
  email?: string;
  subject?: string;
  message: string;
}

export interface EmergencyVisit {
  id: string;
  visit_number: string | null;
  triage_priority: string | null;
  chief_complaint: string | null;
  admitted_at: string | null;
  status: string;
}

type Failure = { success: false; error: string };
export type ListResult<K extends string, T> = ({ success: true } | Failure) & { [key in K]: T[] } & { error?: string };
export type BookingResult = { success: true; data: BookingConfirmation } | Failure;
export type ContactResult = { success: true } | Failure;

// The service could not be reached, or did not answer as the service does.
export class PublicNetworkError extends Error {}

async function publicCall<T extends { success: boolean }>(name: string, args: object, signal?: AbortSignal): Promise<T> {
  let response: Response;
  try {
    response = await fetch(`${backendUrl()}/api/v1/public/${encodeURIComponent(name)}`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Accept: "application/json" },
      body: JSON.stringify({ p_org_id: HOSPITAL_METADATA.id, ...args }),
      cache: "no-store",
      credentials: "omit",
      signal,
    });
  } catch (e) {
    if (signal?.aborted) throw e;
    throw new PublicNetworkError(`[${name}] the service could not be reached`);
  }
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    throw new PublicNetworkError(`[${name}] unexpected answer (HTTP ${response.status})`);
  }
  if (!body || typeof body !== "object" || typeof (body as { success?: unknown }).success !== "boolean") {
    throw new PublicNetworkError(`[${name}] unexpected answer (HTTP ${response.status})`);
  }
  return body as T;
}

function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

export async function getPublicDoctorsAction(signal?: AbortSignal): Promise<ListResult<"doctors", PublicDoctor>> {
  const r = await publicCall<{ success: boolean; error?: string; doctors?: unknown }>("getPublicDoctorsAction", {}, signal);
  const doctors = listOf<PublicDoctor>(r.doctors).map((d) => ({
    ...d,
    opd_fee: Number(d.opd_fee ?? 0),
    schedules: listOf<PublicScheduleRow>(d.schedules),
    visiting_hours_text: visitingHoursText(listOf<PublicScheduleRow>(d.schedules)),
  }));
  return r.success ? { success: true, doctors } : { success: false, error: r.error ?? "", doctors: [] };
}

export async function getPublicDoctorSchedulesAction(doctorId: string, signal?: AbortSignal): Promise<ListResult<"schedules", PublicSlot>> {
  const r = await publicCall<{ success: boolean; error?: string; schedules?: unknown }>("getPublicDoctorSchedulesAction", { doctorId }, signal);
  return r.success ? { success: true, schedules: listOf<PublicSlot>(r.schedules) } : { success: false, error: r.error ?? "", schedules: [] };
}

export async function getPublicDepartmentsAction(signal?: AbortSignal): Promise<ListResult<"departments", PublicDepartment>> {
  const r = await publicCall<{ success: boolean; error?: string; departments?: unknown }>("getPublicDepartmentsAction", {}, signal);
  return r.success
    ? { success: true, departments: listOf<PublicDepartment>(r.departments) }
    : { success: false, error: r.error ?? "", departments: [] };
}

export async function getLiveWaitingQueueAction(signal?: AbortSignal): Promise<ListResult<"queue", PublicQueueEntry>> {
  const r = await publicCall<{ success: boolean; error?: string; queue?: unknown }>("getLiveWaitingQueueAction", {}, signal);
  return r.success ? { success: true, queue: listOf<PublicQueueEntry>(r.queue) } : { success: false, error: r.error ?? "", queue: [] };
}

// "#a-01 " is asked as "a-01"; nothing left asks nothing.
export function cleanTokenQuery(text: string): string {
  return text.trim().replace(/^#/, "");
}

export async function getPublicTokenStatusAction(token: string, date?: string): Promise<TokenStatus> {
  const tokenQuery = cleanTokenQuery(token);
  if (!tokenQuery) return { success: false, found: false, error: "Please enter a valid token number." };
  return publicCall<TokenStatus>("getPublicTokenStatusAction", date ? { tokenQuery, date } : { tokenQuery });
}

export async function bookOnlineAppointmentAction(input: BookingInput): Promise<BookingResult> {
  return publicCall<BookingResult>("bookOnlineAppointmentAction", input);
}

export async function submitContactInquiryAction(input: ContactInput): Promise<ContactResult> {
  return publicCall<ContactResult>("submitContactInquiryAction", input);
}

export async function getEmergencyTriageBoardAction(signal?: AbortSignal): Promise<ListResult<"visits", EmergencyVisit>> {
  const r = await publicCall<{ success: boolean; error?: string; visits?: unknown }>("getEmergencyTriageBoardAction", {}, signal);
  return r.success ? { success: true, visits: listOf<EmergencyVisit>(r.visits) } : { success: false, error: r.error ?? "", visits: [] };
}

// ---------------------------------------------------------------- desktop downloads

export interface DesktopArtifact {
  file: string;
  kind: string;
  platform: string;
  version: string;
  size: number;
  sha256: string;
  url: string; // on the service, e.g. "/downloads/desktop/<file>"
  published: string;
}

export interface DesktopRelease {
  version: string;
  name: string;
  notes: string;
  pub_date: string | null;
  artifacts: DesktopArtifact[];
  artifact_status: string;
}

// The installers the service really holds, read from its state directory (not a page file).
export async function getDesktopRelease(): Promise<DesktopRelease> {
  let response: Response;
  try {
    response = await fetch(`${backendUrl()}/downloads/desktop/latest.json`, { cache: "no-store", credentials: "omit" });
  } catch {
    throw new PublicNetworkError("[getDesktopRelease] the service could not be reached");
  }
  const body = (await response.json().catch(() => null)) as DesktopRelease | null;
  if (!response.ok || !body || !Array.isArray(body.artifacts)) {
    throw new PublicNetworkError(`[getDesktopRelease] unexpected answer (HTTP ${response.status})`);
  }
  return body;
}

// Where a download is fetched: the service itself, also from the desktop window.
export const downloadAddress = (artifact: Pick<DesktopArtifact, "url">) => `${backendUrl()}${artifact.url}`;
