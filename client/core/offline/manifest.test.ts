// @vitest-environment node
import { existsSync, readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";

const staticFile = (name: string) => new URL(`../../static/${name}`, import.meta.url);

describe("web application manifest", () => {
  const manifest = JSON.parse(readFileSync(staticFile("manifest.json"), "utf8"));

  it("is served identically under both names", () => {
    expect(readFileSync(staticFile("manifest.webmanifest"), "utf8")).toBe(readFileSync(staticFile("manifest.json"), "utf8"));
  });

  it("describes the installable application", () => {
    expect(manifest).toMatchObject({
      id: "/",
      name: "Velmora Hospital & Diagnostic Complex",
      short_name: "Velmora HMS",
      start_url: "/",
      scope: "/",
      display: "standalone",
      orientation: "any",
      background_color: "#0f172a",
      theme_color: "#0284c7",
      categories: ["medical", "health", "business"],
    });
    expect(manifest.shortcuts.map((s: { name: string; url: string }) => [s.name, s.url])).toEqual([
      ["Hospital Staff ERP Portal", "/login"],
      ["Book Doctor Appointment", "/appointment"],
      ["Doctor Directory", "/doctors"],
      ["Live Token Status", "/check-token"],
    ]);
  });

  it("names icons that ship with the client", () => {
    for (const icon of manifest.icons as { src: string }[]) expect(existsSync(staticFile(icon.src.slice(1)))).toBe(true);
  });
});
