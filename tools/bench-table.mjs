// The closing table of ./vhms bench from the rows every benchmark appended (measure, value,
// reference, ratio, target; tab-separated):
//   node bench-table.mjs ROWS_TSV OUT_DIR
// Prints the table and writes it as JSON (a dated file and latest.json) for comparison
// between runs.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { cpus, loadavg } from "node:os";

const [rowsFile, outDir] = process.argv.slice(2);
const rows = readFileSync(rowsFile, "utf8")
  .split("\n")
  .filter((line) => line.trim().length > 0)
  .map((line) => {
    const [measure, value, reference, ratio, target] = line.split("\t");
    return { measure, value, reference: reference ?? "", ratio: ratio ?? "", target: target ?? "" };
  });

const width = (key, min) => Math.max(min, ...rows.map((r) => r[key].length));
const cols = [
  ["measure", "measure", width("measure", 7)],
  ["value", "value", width("value", 5)],
  ["reference", "reference", width("reference", 9)],
  ["ratio", "ratio", width("ratio", 5)],
  ["target", "target", width("target", 6)],
];
const line = (cells) => cells.map((c, i) => String(c).padEnd(cols[i][2])).join(" | ");
console.log(line(cols.map((c) => c[1])));
console.log(cols.map((c) => "-".repeat(c[2])).join("-|-"));
for (const r of rows) console.log(line([r.measure, r.value, r.reference, r.ratio, r.target]));

const when = new Date().toISOString();
const report = { when, machine: { cpus: cpus().length, load: loadavg()[0] }, rows };
mkdirSync(outDir, { recursive: true });
writeFileSync(join(outDir, `${when.replace(/[:.]/g, "-")}.json`), JSON.stringify(report, null, 2));
writeFileSync(join(outDir, "latest.json"), JSON.stringify(report, null, 2));
