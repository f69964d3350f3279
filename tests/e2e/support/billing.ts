import { serviceCall } from "./service";

// An invoice issued the way the counter issues it, through the service itself; its number.
export async function createInvoiceAs(email: string, password: string, args: object): Promise<string> {
  const data = await serviceCall<{ invoice_number: string }>(email, password, "createInvoiceAction", args);
  return data.invoice_number;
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
