import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { RESULTS } from "./paths";

// Chromium's own print to PDF, at the page size the document asks for: how many pages, and
// whether every one is A4.
export async function printedPages(page: Page, file: string) {
  const path = join(RESULTS, file);
  await page.pdf({ path, preferCSSPageSize: true, printBackground: true });
  const text = readFileSync(path, "latin1");
  const boxes = [...text.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)].map((m) => [Number(m[1]), Number(m[2])]);
  return {
    pages: (text.match(/\/Type\s*\/Page[^s]/g) ?? []).length,
    a4: boxes.length > 0 && boxes.every(([w, h]) => Math.abs(w! - 595.28) < 2 && Math.abs(h! - 841.89) < 2),
  };
}
