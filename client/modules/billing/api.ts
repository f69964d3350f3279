import { callAction } from "../../core/backend/actions";
import type { HospitalServiceTariff } from "./types";

// The tariff actions, typed.

export interface TariffFilter {
  category?: string;
  isActive?: boolean;
}
export const getHospitalServiceTariffs = (filter: TariffFilter = {}) =>
  callAction<{ tariffs: HospitalServiceTariff[] }>("getHospitalServiceTariffsAction", filter);

export interface TariffSave {
  id?: string;
  serviceCode: string;
  serviceName: string;
  category: string;
  price: number;
  unit: string;
  description: string;
  isActive: boolean;
  requestId?: string;
}
export const saveHospitalServiceTariff = (input: TariffSave) =>
  callAction<{ tariff: HospitalServiceTariff }>("saveHospitalServiceTariffAction", input);
