// The status list of a register's filter bar: everything, only active entries, only inactive ones.
export type StatusFilter = "ALL" | "ACTIVE" | "INACTIVE";

export const matchesStatus = (isActive: boolean, status: StatusFilter): boolean =>
  status === "ALL" || (status === "ACTIVE") === isActive;
