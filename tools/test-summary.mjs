// Prints the closing line of ./vhms test over every layer's JUnit report:
//   node test-summary.mjs RESULTS_DIR [LAYER_THAT_FAILED ...]
// A layer that failed without writing a report counts as one failure, so a crash never
// reads as green. Exits non-zero on any failure.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

const [dir, ...failedLayers] = process.argv.slice(2);
let passed = 0;
let failed = 0;
let skipped = 0;
const reported = new Set();

for (const file of readdirSync(dir).filter((f) => f.endsWith(".xml"))) {
  reported.add(file.replace(/\.xml$/, ""));
  const xml = readFileSync(join(dir, file), "utf8");
  for (const match of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const head = match[0].slice(0, match[0].indexOf(">"));
    const inner = match[2] ?? "";
    if (/<(failure|error)\b/.test(inner) || /status="fail"/.test(head)) failed += 1;
    else if (/<skipped\b/.test(inner) || /status="(notrun|disabled)"/.test(head)) skipped += 1;
    else passed += 1;
  }
}
for (const layer of failedLayers) {
  if (!reported.has(layer)) failed += 1;
}
const anyFailed = failed > 0 || failedLayers.length > 0;
if (anyFailed && failed === 0) failed = 1;
console.log(`${passed} passed, ${failed} failed${skipped ? ` (${skipped} skipped)` : ""}`);
process.exit(anyFailed ? 1 : 0);
