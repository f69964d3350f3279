// @vitest-environment node
import { describe, expect, it } from "vitest";
import { desktopManifestJson, healthJson, llmsTxt, robotsTxt, sitemapXml, type SiteFacts } from "./build-files";
import { routes } from "./routes";

const facts: SiteFacts = {
  site: "https://velmora-hospital.example",
  name: "Velmora Hospital and Diagnostic Center",
  banglaName: "ভেলমোরা হাসপাতাল ও ডায়াগনস্টিক",
  address: "12 Hospital Road, Dhaka 1205",
  phone: "01700-000000",
  emergencyHotline: "01700-000999",
  email: "info@velmora-hospital.example",
  version: "1.1.89",
};

describe("generated metadata files", () => {
  it("let crawlers read the public pages only", () => {
    const robots = robotsTxt(facts);
    for (const closed of ["/app/", "/api/", "/login", "/displays/"]) expect(robots).toContain(`Disallow: ${closed}`);
    expect(robots).toContain("Sitemap: https://velmora-hospital.example/sitemap.xml");

    const sitemap = sitemapXml(facts, routes, "2026-01-05");
    const locs = [...sitemap.matchAll(/<loc>([^<]+)<\/loc>/g)].map((m) => m[1]);
    expect(locs).toEqual(routes.filter((r) => r.kind === "public").map((r) => `https://velmora-hospital.example${r.path}`));
    expect(sitemap).not.toContain("/app/");
    expect(llmsTxt(facts, routes)).toContain("- [Doctors](https://velmora-hospital.example/doctors): the consultant directory");
  });

  it("record the build and carry no installer", () => {
    const health = JSON.parse(healthJson(facts, "2026-01-05T03:00:00.000Z", "production"));
    expect(health).toMatchObject({ type: "static_deployment_metadata", version: "1.1.89", build_timestamp: "2026-01-05T03:00:00.000Z" });
    const manifest = JSON.parse(desktopManifestJson(facts));
    expect(manifest).toMatchObject({ version: "1.1.89", artifact_status: "NOT_BUILT", platforms: {}, artifacts: [] });
  });
});
