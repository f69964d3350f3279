import { expect } from "./fixtures";
import { runInfo } from "./run-info";

// An invoice issued the way the counter issues it, through the service itself; its number.
export async function createInvoiceAs(email: string, password: string, args: object): Promise<string> {
  const { serviceURL } = runInfo();
  const signedIn = await fetch(`${serviceURL}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password }),
  });
  const token = ((await signedIn.json()) as { access_token: string }).access_token;
  const res = await fetch(`${serviceURL}/api/v1/actions/createInvoiceAction`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify(args),
  });
  const body = (await res.json()) as { success: boolean; error?: string; data: { invoice_number: string } };
  expect(body.success, body.error).toBe(true);
  return body.data.invoice_number;
}

// 900 billed, 300 paid in cash.
export const issueInvoice = (email: string, password: string, patientId: string) =>
  createInvoiceAs(email, password, {
    patientId,
    items: [
      { category: "LAB", itemName: "CBC (Complete Blood Count)", unitPrice: 400, quantity: 1 },
      { category: "XRAY", itemName: "X-Ray Chest PA View", unitPrice: 500, quantity: 1 },
    ],
    initialPaymentAmount: 300,
    paymentMethod: "CASH",
    noReferral: true,
  });
