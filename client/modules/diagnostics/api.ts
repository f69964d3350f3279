import { callAction } from "../../core/backend/actions";
import type { DiagnosticCategory, DiagnosticTest } from "./types";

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
