import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import { pageFileFor, routes } from "./routes.ts";
import { buildDefines, renderOfflineWorker, siteFacts } from "./build-settings.ts";
import { desktopManifestJson, healthJson, llmsTxt, robotsTxt, sitemapXml } from "./build-files.ts";
import type { Plugin } from "vite";

const clientDir = dirname(fileURLToPath(import.meta.url));
const pagesDir = resolve(clientDir, ".pages");

// One HTML document per route, all loading the same entry, which mounts the route's screen.
function writePages(): Record<string, string> {
  rmSync(pagesDir, { recursive: true, force: true });
  const inputs: Record<string, string> = {};
  for (const route of routes) {
    const file = resolve(pagesDir, pageFileFor(route.path));
    mkdirSync(dirname(file), { recursive: true });
    const entry = relative(dirname(file), resolve(clientDir, "main.tsx")).split("\\").join("/");
    writeFileSync(
      file,
      `<!doctype html>
<html lang="bn">
  <head>
    <meta charset="utf-8" />
    <meta name="viewport" content="width=device-width, initial-scale=1" />
    <title>${route.title} | VHMS</title>
    <link rel="icon" href="/favicon.ico" />
    <link rel="manifest" href="/manifest.json" />
    <meta name="theme-color" content="#0284c7" />
  </head>
  <body>
    <div id="root" data-route="${route.path}"></div>
    <script type="module" src="${entry}"></script>
  </body>
</html>
`,
    );
    inputs[`page${route.path.replace(/[^a-z0-9]+/gi, "-")}`] = file;
  }
  return inputs;
}

// Work on the build output once the bundle is written.
function afterBuild(name: string, work: (outDir: string) => void): Plugin {
  let outDir = resolve(clientDir, "dist");
  return {
    name,
    apply: "build",
    configResolved(config) {
      outDir = resolve(config.root, config.build.outDir);
    },
    closeBundle() {
      work(outDir);
    },
  };
}

// Fills the version and backend address into the copied offline worker.
const offlineWorker = () =>
  afterBuild("vhms-offline-worker", (outDir) => {
    const file = resolve(outDir, "sw.js");
    if (existsSync(file)) writeFileSync(file, renderOfflineWorker(readFileSync(file, "utf8")));
  });

// The metadata files and the logo, generated into the build output.
const metadataFiles = () =>
  afterBuild("vhms-metadata-files", (outDir) => {
    const facts = siteFacts();
    const now = new Date();
    const write = (file: string, text: string) => {
      mkdirSync(dirname(resolve(outDir, file)), { recursive: true });
      writeFileSync(resolve(outDir, file), text);
    };
    write("robots.txt", robotsTxt(facts));
    write("sitemap.xml", sitemapXml(facts, routes, now.toISOString().slice(0, 10)));
    write("llms.txt", llmsTxt(facts, routes));
    write("api/health.json", healthJson(facts, now.toISOString(), process.env.NODE_ENV ?? "production"));
    write("downloads/desktop/latest.json", desktopManifestJson(facts));
    copyFileSync(resolve(clientDir, "static/icons/icon-512.png"), resolve(outDir, "logo.png"));
  });

export default defineConfig(() => ({
  root: pagesDir,
  publicDir: resolve(clientDir, "static"),
  define: buildDefines(),
  plugins: [offlineWorker(), metadataFiles()],
  oxc: { jsx: { runtime: "automatic" as const } },
  build: {
    outDir: resolve(clientDir, "dist"),
    emptyOutDir: true,
    assetsDir: "assets",
    rollupOptions: { input: writePages() },
  },
}));
