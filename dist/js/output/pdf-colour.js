// Colour texts read for PDF output. Components come out as fractions 0..1.

function pdfHexRgb(text) {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text);
  if (!m) return null;
  const h = m[1].length === 3 ? m[1].replace(/./g, '$&$&') : m[1];
  return [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16) / 255);
}

const pdfClamp01 = (v) => Math.min(1, Math.max(0, v));

// What the painter sets as fillStyle/strokeStyle: hex or rgb()/rgba(). Anything unreadable is
// opaque black, as a canvas would keep drawing with some colour rather than fail.
function pdfParseColour(text) {
  const t = String(text ?? '').trim() || '#000';
  const rgb = pdfHexRgb(t);
  if (rgb) return { r: rgb[0], g: rgb[1], b: rgb[2], a: 1 };
  const m = /^rgba?\((.*)\)$/i.exec(t);
  if (!m) return { r: 0, g: 0, b: 0, a: 1 };
  const parts = m[1].split(',').map((p) => parseFloat(p));
  const byte = (v) => (Number.isFinite(v) ? pdfClamp01(v / 255) : 0);
  const a = parts.length > 3 && Number.isFinite(parts[3]) ? pdfClamp01(parts[3]) : 1;
  return { r: byte(parts[0]), g: byte(parts[1]), b: byte(parts[2]), a };
}

// Dictionary colours (/C, /IC, /DA) come from a mark's stored colour; a damaged one falls back
// to the same default as an absent one.
function pdfCol(hex) {
  const rgb = pdfHexRgb(String(hex ?? '').trim()) || pdfHexRgb('#e53935');
  return '[' + rgb.map(pdfFix3).join(' ') + ']';
}

function daCol(hex) {
  const rgb = pdfHexRgb(String(hex ?? '').trim()) || pdfHexRgb('#111111');
  return rgb.map(pdfFix3).join(' ') + ' rg';
}
