import { describe, expect, it } from "vitest";
import { sweepSignInStorage } from "./sign-out";

describe("sign-out sweep", () => {
  it("removes every sign-in key and keeps the workstation's printer settings", () => {
    const keys = {
      vhms_auth_session: "tokens",
      vhms_auth_verified: "123",
      vhms_sw_version: "1.1.89",
      "sb-project-auth-token": "x",
      "my-supabase-cache": "x",
      oauth_state: "x",
      vhms_printer_transport: "serial",
      vhms_printer_baud: "9600",
      theme: "light",
    };
    for (const [k, v] of Object.entries(keys)) localStorage.setItem(k, v);
    sessionStorage.setItem("vhms_auth_verified", "1");
    sessionStorage.setItem("vhms_install_dismissed", "1");
    sweepSignInStorage([localStorage, sessionStorage]);
    expect(Object.keys(localStorage).sort()).toEqual(["theme", "vhms_printer_baud", "vhms_printer_transport"]);
    expect(sessionStorage.length).toBe(0);
  });
});
