// @vitest-environment node
import { describe, expect, it } from "vitest";
import { backendUrl } from "./backend-url";

describe("backendUrl", () => {
  it.each([
    ["http:", ""],
    ["https:", ""],
    ["vhms:", "http://127.0.0.1:8080"],
  ])("a page on %s talks to %j", (protocol, expected) => expect(backendUrl({ protocol })).toBe(expected));
});
