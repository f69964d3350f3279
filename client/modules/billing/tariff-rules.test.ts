import { describe, expect, it } from "vitest";
import { EMPTY_TARIFF_FORM, filterTariffs, tariffCategory, tariffFormProblem, type TariffFilters } from "./tariff-rules";
import type { HospitalServiceTariff } from "./types";

const tariff = (service_code: string, service_name: string, category: string, is_active: boolean, description: string | null = null): HospitalServiceTariff => ({
  id: service_code,
  organization_id: "org",
  service_code,
  service_name,
  category,
  price: 100,
  unit: "Per Service",
  description,
  is_active,
});
const tariffs = [
  tariff("SRV-ICU-001", "ICU Bed Charge (Daily)", "CRITICAL_CARE", true, "Ventilator facility"),
  tariff("SRV-CON-001", "General OPD", "CONSULTATION", true),
  tariff("SRV-OLD-001", "Registration Card", "MISC", false, "Old card format"),
];

describe("filterTariffs", () => {
  it.each<[Partial<TariffFilters>, string[]]>([
    [{}, ["SRV-ICU-001", "SRV-CON-001", "SRV-OLD-001"]],
    [{ search: "icu" }, ["SRV-ICU-001"]],
    [{ search: " srv-con " }, ["SRV-CON-001"]],
    [{ search: "VENTILATOR" }, ["SRV-ICU-001"]],
    [{ category: "MISC" }, ["SRV-OLD-001"]],
    [{ status: "ACTIVE" }, ["SRV-ICU-001", "SRV-CON-001"]],
    [{ status: "INACTIVE", search: "card" }, ["SRV-OLD-001"]],
    [{ category: "CONSULTATION", status: "INACTIVE" }, []],
  ])("%j keeps %j", (filters, codes) => {
    expect(filterTariffs(tariffs, { search: "", category: "ALL", status: "ALL", ...filters }).map((t) => t.service_code)).toEqual(codes);
  });
});

describe("tariff form and categories", () => {
  it.each([
    [{ serviceName: "  " , price: "10" }, "Service name is required."],
    [{ serviceName: "Dressing", price: "" }, "Please enter a valid price (>= 0)."],
    [{ serviceName: "Dressing", price: "-5" }, "Please enter a valid price (>= 0)."],
    [{ serviceName: "Dressing", price: "abc" }, "Please enter a valid price (>= 0)."],
    [{ serviceName: "Dressing", price: "0" }, null],
    [{ serviceName: "Dressing", price: "250.50" }, null],
  ])("%j is refused with %j", (over, problem) => {
    expect(tariffFormProblem({ ...EMPTY_TARIFF_FORM, ...over })).toBe(problem);
  });

  it("labels unknown categories as miscellaneous and starts a new tariff in consultation", () => {
    expect(tariffCategory("CRITICAL_CARE").label).toBe("ICU / CCU Critical Care");
    expect(tariffCategory("LAUNDRY").label).toBe("Miscellaneous Services");
    expect(tariffCategory(null).label).toBe("Miscellaneous Services");
    expect(EMPTY_TARIFF_FORM).toMatchObject({ category: "CONSULTATION", unit: "Per Service", isActive: true });
  });
});
