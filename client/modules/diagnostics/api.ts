import { callAction } from "../../core/backend/actions";
import type { ResultSave } from "./result-entry";
import type { DiagnosticCategory, DiagnosticOrder, DiagnosticTest, OrderableTest, OrderStatus } from "./types";

// The diagnostic catalogue's actions, typed; every screen of this folder reaches the service through here.

export const getAllDiagnosticTests = () =>
  callAction<{ tests: DiagnosticTest[]; categories: DiagnosticCategory[] }>("getAllDiagnosticTestsAction");

export interface NewDiagnosticTest {
  test_name: string;
  test_code?: string;
  category_id?: string;
  category_name?: string;
  specimen_type: string;
  price: number;
  delivery_turnaround_hours: number;
  requestId: string;
}
export const createDiagnosticTest = (input: NewDiagnosticTest) =>
  callAction<{ test: DiagnosticTest }>("createDiagnosticTestAction", input);

export interface DiagnosticTestUpdate {
  id: string;
  price: number;
  test_name?: string;
  delivery_turnaround_hours?: number;
  is_active?: boolean;
}
export const updateDiagnosticTest = (input: DiagnosticTestUpdate) =>
  callAction<{ id: string; price: number }>("updateDiagnosticTestAction", input);

export const deleteDiagnosticTest = (id: string) => callAction<null>("deleteDiagnosticTestAction", { id });

// The laboratory's orders.

export const getDiagnosticTestsCatalog = () => callAction<{ tests: OrderableTest[] }>("getDiagnosticTestsCatalogAction");

export const getDiagnosticOrders = (filter: { patientId?: string; status?: OrderStatus; query?: string; limit?: number } = {}) =>
  callAction<{ orders: DiagnosticOrder[] }>("getDiagnosticOrdersAction", filter);

export interface NewDiagnosticOrder {
  patientId: string;
  testIds: string[];
  referredByDoctorId?: string;
  clinicalNotes?: string;
  requestId: string;
}
export const createDiagnosticOrder = (input: NewDiagnosticOrder) =>
  callAction<{ orderId: string; orderNumber: string; totalAmount: number }>("createDiagnosticOrderAction", input);

export const collectSample = (orderId: string, barcode?: string) =>
  callAction<{ barcode: string; status: OrderStatus }>("collectSampleAction", barcode ? { orderId, barcode } : { orderId });

export const deliverDiagnosticOrder = (orderId: string) => callAction<null>("deliverDiagnosticOrderAction", { orderId });

export const verifyDiagnosticReport = (orderId: string, pathologistRemarks: string) =>
  callAction<{ verified: boolean }>("verifyDiagnosticReportAction", { orderId, pathologistRemarks });

export const saveDiagnosticResults = (input: ResultSave) => callAction<null>("saveDiagnosticResultsAction", input);
