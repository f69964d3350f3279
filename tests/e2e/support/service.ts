import { expect } from "./fixtures";
import { runInfo } from "./run-info";

// One action called through the service itself, signed in as the given account; its data. A
// refusal fails the test with the action's text.
export async function serviceCall<T>(email: string, password: string, action: string, args: object): Promise<T> {
  const { serviceURL } = runInfo();
  const signedIn = await fetch(`${serviceURL}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password }),
  });
  const token = ((await signedIn.json()) as { access_token: string }).access_token;
  const res = await fetch(`${serviceURL}/api/v1/actions/${action}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify(args),
  });
  const body = (await res.json()) as { success: boolean; error?: string; data: T };
  expect(body.success, `${action}: ${body.error}`).toBe(true);
  return body.data;
}
