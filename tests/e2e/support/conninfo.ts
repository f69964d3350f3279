// libpq key=value connection strings: read one, change a few keys, write it back.
export function parseConninfo(text: string): Map<string, string> {
  const out = new Map<string, string>();
  const pattern = /\s*([A-Za-z_]+)\s*=\s*('((?:\\.|[^'\\])*)'|\S+)/g;
  for (const m of text.matchAll(pattern)) {
    out.set(m[1]!, m[3] !== undefined ? m[3].replace(/\\(.)/g, "$1") : m[2]!);
  }
  return out;
}

export function formatConninfo(values: Map<string, string>): string {
  return [...values].map(([k, v]) => `${k}='${v.replace(/\\/g, "\\\\").replace(/'/g, "\\'")}'`).join(" ");
}

export function withConninfo(text: string, changes: Record<string, string>): string {
  const values = parseConninfo(text);
  for (const [k, v] of Object.entries(changes)) values.set(k, v);
  return formatConninfo(values);
}
