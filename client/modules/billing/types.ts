// Records of the billing catalogue.

export const CATALOG_GROUPS = ["LAB", "IMAGING", "CONSULTATION", "BED_CABIN", "CRITICAL_CARE", "OT_SURGERY", "EMERGENCY_NURSING"] as const;
export type CatalogGroup = (typeof CATALOG_GROUPS)[number];

export const INVOICE_LINE_CATEGORIES = ["CONSULTATION", "LAB", "XRAY", "USG", "ECG", "BED", "CABIN", "OT", "PHARMACY", "AMBULANCE", "MISC"] as const;
export type InvoiceLineCategory = (typeof INVOICE_LINE_CATEGORIES)[number];

export interface BillingCatalogEntry {
  id: string;
  // An invoice line category, one of CT_SCAN, MRI, ENDOSCOPY, or a tariff category code.
  category: string;
  name: string;
  price: number;
  group: CatalogGroup;
  description?: string;
  isDatabaseAuthoritative: boolean;
}

export interface HospitalServiceTariff {
  id: string;
  organization_id: string;
  service_code: string;
  service_name: string;
  category: string;
  price: number;
  unit: string | null;
  description: string | null;
  is_active: boolean;
  created_at?: string;
  updated_at?: string;
}
