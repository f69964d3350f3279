// @vitest-environment node
import { describe, expect, it } from "vitest";
import { patientIdFromAddress } from "./patient360-address";

describe("patientIdFromAddress", () => {
  it.each([
    ["?id=p-1", "/app/patients/preview", "p-1"],
    ["?id=p-1&patientId=p-2", "/app/patients/preview", "p-1"],
    ["?patientId=%20p-2%20", "/app/patients/preview", "p-2"],
    ["?id=", "/app/patients/6f1c2a54", "6f1c2a54"],
    ["", "/app/patients/6f1c2a54/", "6f1c2a54"],
    ["", "/app/patients/preview", null],
    ["", "/app/patients/preview.html", null],
    ["", "/app/patients", null],
    ["", "/app/patients/%E0%A4%A", null],
  ])("%s on %s reads %j", (search, path, expected) => expect(patientIdFromAddress(search, path)).toBe(expected));
});
