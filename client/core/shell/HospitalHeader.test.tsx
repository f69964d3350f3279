import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

const callAction = vi.fn();
vi.mock("../backend/actions", () => ({ callAction: (...a: unknown[]) => callAction(...a) }));
const { HospitalHeader } = await import("./HospitalHeader");

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe("HospitalHeader recent activity", () => {
  it.each([
    [
      "the five newest rows",
      { success: true, data: [{ id: "1", action: "CREATE", entity_type: "prescription", created_at: "2026-01-05T04:20:00Z" }] },
      ["CREATE", "Audit trail record logged in system ledger."],
      "No unread notifications or activity",
    ],
    ["no rows", { success: true, data: [] }, ["No unread notifications or activity"], "could not be loaded"],
    [
      "a refusal, never as no activity",
      { success: false, error: "403 Forbidden: No role is assigned" },
      ["Recent activity could not be loaded.", "403 Forbidden: No role is assigned"],
      "No unread notifications or activity",
    ],
  ])("shows %s", async (_name, answer, shown, absent) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    callAction.mockResolvedValue(answer);
    render(<HospitalHeader />);
    fireEvent.click(screen.getByRole("button", { name: /Recent System Activity/ }));
    for (const text of shown) expect(await screen.findByText(text, { exact: false })).toBeTruthy();
    expect(screen.queryByText(absent, { exact: false })).toBeNull();
  });
});
