// @vitest-environment node
import { describe, expect, it } from "vitest";
import { backendUrl, configuredBackendUrl } from "./backend-url";

describe("backendUrl", () => {
  it.each([
    ["http:", ""],
    ["https:", ""],
    ["vhms:", "http://127.0.0.1:8080"],
  ])("a page on %s talks to %j", (protocol, expected) => expect(backendUrl({ protocol })).toBe(expected));
});

describe("configuredBackendUrl", () => {
  it.each([
    [undefined, "http://127.0.0.1:8080"],
    [{ backendUrl: "https://vhms.hospital.example/" }, "https://vhms.hospital.example"],
    [{ backendUrl: "" }, "http://127.0.0.1:8080"],
    [{ backendUrl: 42 }, "http://127.0.0.1:8080"],
  ])("the desktop's setting %j gives %j", (desktop, expected) => expect(configuredBackendUrl(desktop)).toBe(expected));
});
