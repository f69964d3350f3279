/**
 * The house bar picture printed beside document numbers. It is decorative,
 * not a scannable symbology: each character's code picks four bar widths.
 */
export function barWidths(text: string): number[] {
  if (text.length === 0) return [];
  const widths = [2, 2];
  for (const ch of text) {
    const c = ch.codePointAt(0) ?? 0;
    widths.push((c & 3) + 1, ((c >> 2) & 3) + 1, ((c >> 4) & 3) + 1, ((c >> 6) & 3) + 1);
  }
  widths.push(2, 2, 2);
  return widths;
}

export function generateSvgBarcode(text: string, height: number): string {
  const widths = barWidths(text);
  if (widths.length === 0) return "";
  const total = widths.reduce((sum, w) => sum + w, 0);
  let x = 0;
  const rects: string[] = [];
  widths.forEach((w, i) => {
    if (i % 2 === 0) rects.push(`<rect x="${x}" y="0" width="${w}" height="${height}" fill="#000"/>`);
    x += w;
  });
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${total}" height="${height}" ` +
    `viewBox="0 0 ${total} ${height}" preserveAspectRatio="none">${rects.join("")}</svg>`
  );
}
