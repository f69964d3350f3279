import source from "../../../config/price_catalogue.json";
import type { DiagnosticCategory } from "./types";

// The hospital's official rate list, the same file the service seeds every organisation from.

export interface OfficialDiagnosticTest {
  id: string;
  test_code: string;
  test_name: string;
  specimen_type: string;
  price: number;
  delivery_turnaround_hours: number;
  has_numerical_parameters: boolean;
  category_code: string;
  category_name: string;
}

const numbered = (prefix: string, n: number) => `${prefix}${String(n).padStart(3, "0")}`;

export const OFFICIAL_DIAGNOSTIC_CATEGORIES: readonly Required<DiagnosticCategory>[] = Object.freeze(
  source.diagnosticCategories.map((c, i) => ({
    id: numbered("cat-off-", i + 1),
    category_name: c.category_name,
    category_code: c.category_code,
    description: c.description,
  })),
);

export const OFFICIAL_DIAGNOSTIC_TESTS: readonly OfficialDiagnosticTest[] = Object.freeze(
  source.diagnosticCategories
    .flatMap((c) =>
      c.tests.map((t) => ({
        ...t,
        has_numerical_parameters: c.has_numerical_parameters,
        category_code: c.category_code,
        category_name: c.category_name,
      })),
    )
    .map((t, i) => ({ id: numbered("test-off-", i + 1), ...t })),
);
