import type { RouteDef } from "./routes.ts";

// The metadata files of the built client: crawler rules, the site map, the text summary for
// language-model readers, the deployment record and the desktop manifest that travels with the
// pages. Written at build time from the route table and the hospital profile, never by hand.

export interface SiteFacts {
  site: string; // the public website's address, without a trailing slash
  name: string;
  banglaName: string;
  address: string;
  phone: string;
  emergencyHotline: string;
  email: string;
  version: string; // "1.1.89"
}

const PRIVATE_PREFIXES = ["/app/", "/api/", "/auth/", "/displays/", "/login", "/mfa", "/forgot-password", "/reset-password"];

export function robotsTxt(f: SiteFacts): string {
  return [
    `# ${f.name}: the public pages may be indexed; the staff application, sign-in and lobby boards may not.`,
    "User-agent: *",
    "Allow: /",
    ...PRIVATE_PREFIXES.map((p) => `Disallow: ${p}`),
    "",
    `Sitemap: ${f.site}/sitemap.xml`,
    "",
  ].join("\n");
}

const xmlEscape = (s: string) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

export function sitemapXml(f: SiteFacts, routes: readonly RouteDef[], day: string): string {
  const urls = routes
    .filter((r) => r.kind === "public")
    .map((r) => {
      const priority = r.path === "/" ? "1.0" : r.path === "/doctors" || r.path === "/appointment" ? "0.9" : "0.6";
      return `  <url>\n    <loc>${xmlEscape(f.site + r.path)}</loc>\n    <lastmod>${day}</lastmod>\n    <priority>${priority}</priority>\n  </url>`;
    });
  return `<?xml version="1.0" encoding="UTF-8"?>\n<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n${urls.join("\n")}\n</urlset>\n`;
}

const PAGE_NOTES: Record<string, string> = {
  "/": "the hospital's home page: services, featured doctors and the live OPD token queue",
  "/about": "mission, clinical governance and hospital infrastructure",
  "/services": "clinical departments, inpatient units and indicative diagnostic tariffs",
  "/doctors": "the consultant directory with departments, chambers, fees and visiting hours",
  "/appointment": "online OPD serial booking with a printable token slip",
  "/check-token": "live status of a booked OPD token",
  "/contact": "address, phone numbers, emergency and ambulance hotlines, and an inquiry form",
  "/privacy": "privacy policy and patient data rights",
  "/terms": "terms of service, emergency disclaimer and refund policy",
  "/consent": "patient data consent choices",
  "/downloads/desktop": "the staff desktop application and how to install it",
};

export function llmsTxt(f: SiteFacts, routes: readonly RouteDef[]): string {
  const pages = routes
    .filter((r) => r.kind === "public")
    .map((r) => `- [${r.title}](${f.site}${r.path}): ${PAGE_NOTES[r.path] ?? r.title}`);
  return [
    `# ${f.name} (${f.banglaName})`,
    "",
    `> Hospital and diagnostic centre at ${f.address}, Bangladesh. Reception ${f.phone}, emergency ${f.emergencyHotline}, ${f.email}. Medical emergencies: call the emergency hotline; nothing on this site replaces a doctor.`,
    "",
    "## Public pages",
    "",
    ...pages,
    "",
    "## Not for automated use",
    "",
    "- The staff application under /app, the sign-in pages and the lobby boards need a hospital account and hold patient data.",
    "",
  ].join("\n");
}

export function healthJson(f: SiteFacts, builtAt: string, environment: string): string {
  return `${JSON.stringify(
    {
      service: "vhms-web-client",
      type: "static_deployment_metadata",
      version: f.version,
      environment,
      build_timestamp: builtAt,
      architecture: "multi-page web client, served by the VHMS service to browsers and by the desktop host to its window",
      runtime_monitoring: "GET /healthz on the VHMS service",
    },
    null,
    2,
  )}\n`;
}

// The pages carry no installer: the service answers the real list at the same address.
export function desktopManifestJson(f: SiteFacts): string {
  return `${JSON.stringify(
    {
      version: f.version,
      name: "Velmora Hospital Desktop Client",
      notes: "This copy travels with the web client and lists no installer; the VHMS service answers the installers it holds at this address.",
      pub_date: null,
      platforms: {},
      artifacts: [],
      signing: {
        enabled: false,
        distribution: "Downloaded from this hospital's VHMS service",
        notice: "The installers are not code-signed: compare the SHA-256 checksum before installing.",
      },
      artifact_status: "NOT_BUILT",
    },
    null,
    2,
  )}\n`;
}
