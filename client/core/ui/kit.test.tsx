import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialog } from "./ConfirmDialog";
import { DataTable } from "./DataTable";
import { Toast } from "./Toast";

afterEach(cleanup);

describe("ConfirmDialog", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const open = (props: Partial<Parameters<typeof ConfirmDialog>[0]> = {}) => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(<ConfirmDialog isOpen title="TOTP ফ্যাক্টর মুছে ফেলবেন?" onConfirm={onConfirm} onCancel={onCancel} {...props} />);
    return { onConfirm, onCancel };
  };

  it("shows nothing while closed", () => {
    render(<ConfirmDialog isOpen={false} title="x" onConfirm={() => {}} onCancel={() => {}} />);
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("uses the Bengali default labels and puts the focus on cancel after 50 ms", () => {
    open();
    const cancel = screen.getByRole("button", { name: "বাতিল" });
    expect(screen.getByRole("button", { name: "নিশ্চিত করুন" })).toBeTruthy();
    expect(document.activeElement).not.toBe(cancel);
    act(() => vi.advanceTimersByTime(50));
    expect(document.activeElement).toBe(cancel);
  });

  it("cancels on Escape and on the backdrop", () => {
    const { onCancel, onConfirm } = open();
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.mouseDown(screen.getByTestId("confirm-backdrop"));
    expect(onCancel).toHaveBeenCalledTimes(2);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it("while loading keeps the backdrop from cancelling and disables both buttons", () => {
    const { onCancel } = open({ isLoading: true, confirmLabel: "মুছে ফেলুন" });
    fireEvent.mouseDown(screen.getByTestId("confirm-backdrop"));
    expect(onCancel).not.toHaveBeenCalled();
    expect((screen.getByRole("button", { name: "বাতিল" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: /মুছে ফেলুন/ }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("paints the confirm button red when destructive", () => {
    const { onConfirm } = open({ isDestructive: true, confirmLabel: "মুছে ফেলুন" });
    const confirm = screen.getByRole("button", { name: /মুছে ফেলুন/ });
    expect(confirm.className).toContain("vh-btn-danger");
    fireEvent.click(confirm);
    expect(onConfirm).toHaveBeenCalledOnce();
  });
});

describe("Toast", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("closes itself after four seconds by default", () => {
    const onClose = vi.fn();
    render(<Toast message="Saved" onClose={onClose} />);
    act(() => vi.advanceTimersByTime(3999));
    expect(onClose).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("closes on its button and is coloured by type", () => {
    const onClose = vi.fn();
    const { container } = render(<Toast message="Failed" type="error" duration={10_000} onClose={onClose} />);
    expect(container.querySelector(".vh-toast-error")).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Close notification" }));
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe("DataTable", () => {
  const columns = [{ key: "name", header: "Name" }];

  it.each([
    ["loading", { loading: true, rows: [{ name: "A" }] }, "লোড হচ্ছে..."],
    ["empty", { rows: [] }, "কোনো তথ্য পাওয়া যায়নি / No records found"],
    ["rows", { rows: [{ name: "Rahima" }] }, "Rahima"],
  ])("shows its %s state", (_state, props, text) => {
    render(<DataTable columns={columns} rowKey={(r: { name: string }) => r.name} {...props} />);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("marks the rows its caller picks out", () => {
    render(
      <DataTable
        columns={columns}
        rows={[{ name: "Active" }, { name: "Archived" }]}
        rowKey={(r) => r.name}
        rowClassName={(r) => (r.name === "Archived" ? "vh-row-dimmed" : undefined)}
      />,
    );
    expect(screen.getByText("Archived").closest("tr")!.className).toBe("vh-row-dimmed");
    expect(screen.getByText("Active").closest("tr")!.hasAttribute("class")).toBe(false);
  });
});
