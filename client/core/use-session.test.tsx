import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

const callAction = vi.fn();
vi.mock("./backend/actions", () => ({ callAction: (...args: unknown[]) => callAction(...args) }));
const { usePermission } = await import("./use-session");
const { invalidateCurrentUserSession } = await import("./session");

function VoidButton() {
  const allowed = usePermission("billing.void");
  return <p>{allowed === null ? "checking" : allowed ? "may void" : "may not void"}</p>;
}

afterEach(() => {
  cleanup();
  invalidateCurrentUserSession();
});

describe("usePermission", () => {
  it.each([
    [["accountant"], "may void"],
    [["receptionist"], "may not void"],
  ])("roles %j: %s", async (roles, text) => {
    callAction.mockResolvedValue({
      success: true,
      data: { userId: "u", email: "e", organizationId: "o", roles, permissions: [], profile: {}, mfaFactorsCount: 0 },
    });
    render(<VoidButton />);
    expect(screen.getByText("checking")).toBeTruthy();
    expect(await screen.findByText(text, undefined, { timeout: 5000 })).toBeTruthy();
  });
});
