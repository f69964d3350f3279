import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const callAction = vi.fn();
vi.mock("./backend/actions", () => ({ callAction: (...args: unknown[]) => callAction(...args) }));

const { getCurrentUserSession, hasPermission, invalidateCurrentUserSession, requirePermission } = await import("./session");

function sessionWith(roles: string[], permissions: string[] = [], extra: object = {}) {
  return {
    success: true,
    data: {
      userId: "u1",
      email: "staff@velmora.example",
      profile: { full_name: "Staff", is_active: true },
      organizationId: "org-1",
      roles,
      permissions,
      aalLevel: "aal1",
      nextAalLevel: "aal1",
      mfaFactorsCount: 0,
      ...extra,
    },
  };
}

describe("getCurrentUserSession", () => {
  beforeEach(() => {
    invalidateCurrentUserSession();
    callAction.mockReset();
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  it("asks the service once within 30 seconds and again after", async () => {
    callAction.mockResolvedValue(sessionWith(["doctor"]));
    await getCurrentUserSession();
    vi.advanceTimersByTime(29_000);
    await getCurrentUserSession();
    expect(callAction).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(2_000);
    await getCurrentUserSession();
    expect(callAction).toHaveBeenCalledTimes(2);
    expect(callAction).toHaveBeenCalledWith("getCurrentUserSessionAction");
  });

  it("asks again when forced or invalidated", async () => {
    callAction.mockResolvedValue(sessionWith(["doctor"]));
    await getCurrentUserSession();
    await getCurrentUserSession(true);
    invalidateCurrentUserSession();
    await getCurrentUserSession();
    expect(callAction).toHaveBeenCalledTimes(3);
  });

  it("shares one request between simultaneous callers", async () => {
    callAction.mockResolvedValue(sessionWith(["doctor"]));
    await Promise.all([getCurrentUserSession(), getCurrentUserSession(), getCurrentUserSession()]);
    expect(callAction).toHaveBeenCalledTimes(1);
  });

  it("does not keep a session without organisation", async () => {
    callAction.mockResolvedValue(sessionWith([], [], { organizationId: null }));
    await getCurrentUserSession();
    await getCurrentUserSession();
    expect(callAction).toHaveBeenCalledTimes(2);
  });

  it("gives the empty session when the service refuses", async () => {
    callAction.mockResolvedValue({ success: false, error: "401 Unauthorized" });
    expect(await getCurrentUserSession()).toEqual({
      userId: null,
      email: null,
      profile: null,
      organizationId: null,
      roles: [],
      permissions: [],
      aalLevel: null,
      nextAalLevel: null,
      mfaFactorsCount: 0,
    });
  });

  it("removes the session storage keys", () => {
    sessionStorage.setItem("vhms_auth_guard_session", "x");
    sessionStorage.setItem("vhms_user_session_cache", "x");
    invalidateCurrentUserSession();
    expect(sessionStorage.getItem("vhms_auth_guard_session")).toBeNull();
    expect(sessionStorage.getItem("vhms_user_session_cache")).toBeNull();
  });
});

describe("hasPermission", () => {
  beforeEach(() => {
    invalidateCurrentUserSession();
    callAction.mockReset();
  });

  it.each([
    ["a viewer-only user (no canonical role), even with a grant", [], ["reports.view"], "reports.view", false],
    ["a super administrator, for the role editor", ["super_admin"], [], "settings.manage_roles", true],
    ["a hospital administrator, for a key outside the table", ["hospital_administrator"], [], "billing.manage", true],
    ["a hospital administrator, for the role editor", ["hospital_administrator"], [], "settings.manage_roles", false],
    ["a receptionist, from the default list", ["receptionist"], [], "patients.create", true],
    ["a receptionist, outside the default list", ["receptionist"], [], "patients.edit", false],
    ["a receptionist granted by the backend", ["receptionist"], ["patients.edit"], "patients.edit", true],
    ["a wildcard grant", ["nurse"], ["*"], "accounting.manage", true],
  ])("%s: %j", async (_name, roles, permissions, key, allowed) => {
    callAction.mockResolvedValue(sessionWith(roles, permissions));
    expect(await hasPermission(key)).toBe(allowed);
  });

  it("refuses everything without an organisation", async () => {
    callAction.mockResolvedValue(sessionWith(["super_admin"], [], { organizationId: null }));
    expect(await hasPermission("dashboard.view")).toBe(false);
  });

  it("requirePermission raises the 403 text with the key", async () => {
    callAction.mockResolvedValue(sessionWith(["doctor"]));
    await expect(requirePermission("billing.void")).rejects.toThrow("403 Forbidden: Missing required permission [billing.void]");
    await expect(requirePermission("opd.view")).resolves.toBeUndefined();
  });
});
