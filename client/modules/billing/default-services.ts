import source from "../../../config/price_catalogue.json";
import type { BillingCatalogEntry } from "./types";

// The hospital's default services with their standard prices, in the counter's order.
export type DefaultHospitalService = Omit<BillingCatalogEntry, "isDatabaseAuthoritative"> & { description: string };

export const DEFAULT_HOSPITAL_SERVICES: readonly DefaultHospitalService[] = Object.freeze(
  source.hospitalServices as DefaultHospitalService[],
);
