import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { InstallPrompt } from "../offline/InstallPrompt";
import { HospitalPrintFooter } from "../print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../print/HospitalPrintHeader";
import { OfflineBanner } from "./OfflineBanner";
import { StaffErrorBoundary } from "./StaffErrorBoundary";

afterEach(cleanup);

const OFFLINE_TEXT = "আপনি অফলাইন আছেন। ক্লিনিক্যাল ও আর্থিক ডেটা সেভ করতে ইন্টারনেট সংযোগ প্রয়োজন।";

function setOnline(online: boolean) {
  Object.defineProperty(navigator, "onLine", { value: online, configurable: true });
  act(() => void window.dispatchEvent(new Event(online ? "online" : "offline")));
}

describe("OfflineBanner", () => {
  afterEach(() => Object.defineProperty(navigator, "onLine", { value: true, configurable: true }));

  it("shows while offline, hides when closed, and comes back at the next change of connection", () => {
    render(<OfflineBanner />);
    expect(screen.queryByText(OFFLINE_TEXT)).toBeNull();
    setOnline(false);
    expect(screen.getByText(OFFLINE_TEXT)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "বিজ্ঞপ্তি বন্ধ করুন" }));
    expect(screen.queryByText(OFFLINE_TEXT)).toBeNull();
    setOnline(true);
    setOnline(false);
    expect(screen.getByText(OFFLINE_TEXT)).toBeTruthy();
  });
});

describe("InstallPrompt", () => {
  beforeEach(() => sessionStorage.clear());

  function offerInstallation() {
    const event = Object.assign(new Event("beforeinstallprompt", { cancelable: true }), {
      prompt: vi.fn(async () => {}),
      userChoice: Promise.resolve({ outcome: "accepted" as const }),
    });
    act(() => void window.dispatchEvent(event));
    return event;
  }

  it("waits for the browser's offer and keeps it for later", () => {
    render(<InstallPrompt />);
    expect(screen.queryByLabelText("Install Velmora Hospital Web Application")).toBeNull();
    const event = offerInstallation();
    expect(event.defaultPrevented).toBe(true);
    expect(screen.getByText("অ্যাপ ইনস্টল করুন")).toBeTruthy();
  });

  it("stays dismissed for the rest of the window's session", () => {
    const { unmount } = render(<InstallPrompt />);
    offerInstallation();
    fireEvent.click(screen.getByRole("button", { name: "পরে" }));
    expect(screen.queryByText("অ্যাপ ইনস্টল করুন")).toBeNull();
    expect(sessionStorage.getItem("vhms_install_dismissed")).toBe("1");
    unmount();
    render(<InstallPrompt />);
    offerInstallation();
    expect(screen.queryByText("অ্যাপ ইনস্টল করুন")).toBeNull();
  });

  it("shows the browser's dialog on install, then goes away", async () => {
    render(<InstallPrompt />);
    const event = offerInstallation();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "ইনস্টল করুন" })));
    expect(event.prompt).toHaveBeenCalledOnce();
    expect(screen.queryByText("অ্যাপ ইনস্টল করুন")).toBeNull();
  });
});

describe("StaffErrorBoundary", () => {
  it("shows the error screen and renders the page again on retry", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    let fail = true;
    function Page() {
      if (fail) throw new Error("render failed");
      return <p>page content</p>;
    }
    render(
      <StaffErrorBoundary>
        <Page />
      </StaffErrorBoundary>,
    );
    expect(screen.getByRole("heading", { name: "কিছু একটা সমস্যা হয়েছে" })).toBeTruthy();
    expect(log).toHaveBeenCalledWith("Hospital app error:", "render failed");
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "আবার চেষ্টা করুন" }));
    expect(screen.getByText("page content")).toBeTruthy();
    log.mockRestore();
  });
});

describe("print header and footer", () => {
  it("prints the hospital, the document and only the details given", () => {
    const { container } = render(<HospitalPrintHeader documentTitle="Money Receipt" documentNumber="INV-2026-0001" />);
    const text = container.textContent ?? "";
    expect(text).toContain("VELMORA HOSPITAL AND DIAGNOSTIC CENTER");
    expect(text).toContain("ভেলমোরা হাসপাতাল ও ডায়াগনস্টিক");
    expect(text).toContain("Hotline: 01700-000000 | Emergency: 01700-000999");
    expect(text).toContain("Govt. Reg No: 10000001");
    expect(text).toContain("Doc #: INV-2026-0001");
    expect(text).not.toContain("Date:");
  });

  it("signs off as a computer-generated document", () => {
    const { container } = render(<HospitalPrintFooter />);
    expect(container.textContent).toContain("This is a computer-generated official medical document.");
    expect(container.textContent).toContain("For report verification or emergency, call: 01700-000999");
    expect(container.textContent).toContain("Authorized Signature");
  });
});
