import { createClient } from "./client";

type ExtraFields = { [field: string]: unknown };
export type ActionSuccess<T> = { success: true; data: T; error?: undefined } & ExtraFields;
export type ActionFailure = { success: false; error: string; data?: undefined } & ExtraFields;
export type ActionResult<T = unknown> = ActionSuccess<T> | ActionFailure;

export const NETWORK_FAILURE_MESSAGE =
  "Network error: the VHMS service could not be reached. Check the connection and try again.";
export const UNAUTHORIZED = "401 Unauthorized";
// The service's mark on a refusal whose token belongs to an account blocked since it signed in
// (an expired sign-in has no mark); the auth service says "user_disabled" for the same.
export const ACCOUNT_DEACTIVATED = "ACCOUNT_DEACTIVATED";
export const ACCOUNT_DEACTIVATED_EVENT = "vhms:account-deactivated";

function deactivated(): ActionFailure {
  if (typeof window !== "undefined") window.dispatchEvent(new CustomEvent(ACCOUNT_DEACTIVATED_EVENT));
  return { success: false, error: UNAUTHORIZED, code: ACCOUNT_DEACTIVATED };
}

async function post<T>(path: string, args: object, token: string | null): Promise<ActionResult<T>> {
  const headers: Record<string, string> = { "Content-Type": "application/json", Accept: "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  let response: Response;
  try {
    response = await fetch(`${createClient().url}${path}`, {
      method: "POST",
      headers,
      body: JSON.stringify(args),
      cache: "no-store",
      credentials: "omit",
    });
  } catch {
    return { success: false, error: NETWORK_FAILURE_MESSAGE };
  }
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    return { success: false, error: `Unexpected answer from the VHMS service (HTTP ${response.status}).` };
  }
  if (!body || typeof body !== "object" || typeof (body as { success?: unknown }).success !== "boolean") {
    return { success: false, error: `Unexpected answer from the VHMS service (HTTP ${response.status}).` };
  }
  return body as ActionResult<T>;
}

// A staff action: runs with the signed-in user's session; without one it is refused here, unsent.
export async function callAction<T = unknown>(name: string, args: object = {}): Promise<ActionResult<T>> {
  const { data, error } = await createClient().auth.getSession();
  if (error?.code === "network_error") return { success: false, error: NETWORK_FAILURE_MESSAGE };
  if (error?.code === "user_disabled") return deactivated();
  const token = data.session?.access_token;
  if (!token) return { success: false, error: UNAUTHORIZED };
  const result = await post<T>(`/api/v1/actions/${encodeURIComponent(name)}`, args, token);
  return result.code === ACCOUNT_DEACTIVATED ? deactivated() : result;
}

// A public action: no sign-in, the hospital's own organisation.
export async function callPublicAction<T = unknown>(name: string, args: object = {}): Promise<ActionResult<T>> {
  return post<T>(`/api/v1/public/${encodeURIComponent(name)}`, args, null);
}
