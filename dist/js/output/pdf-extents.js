// Tracks how far a recording reaches on the page, so that an appearance's box covers everything
// the painter drew (scallops, arrowheads, labels), not only the mark's nominal box.
// Boxes are {x0, y0, x1, y1} in document units; matrices are [a, b, c, d, e, f] and compose as a
// canvas composes its transform (x' = a·x + c·y + e, y' = b·x + d·y + f).

function pdfBoxAdd(box, x, y) {
  if (!box) return { x0: x, y0: y, x1: x, y1: y };
  box.x0 = Math.min(box.x0, x); box.y0 = Math.min(box.y0, y);
  box.x1 = Math.max(box.x1, x); box.y1 = Math.max(box.y1, y);
  return box;
}

function pdfBoxUnion(a, b) {
  if (!a || !b) return a || b ? { ...(a || b) } : null;
  return { x0: Math.min(a.x0, b.x0), y0: Math.min(a.y0, b.y0), x1: Math.max(a.x1, b.x1), y1: Math.max(a.y1, b.y1) };
}

function pdfBoxIntersect(a, b) {
  if (!a || !b) return null;
  const r = { x0: Math.max(a.x0, b.x0), y0: Math.max(a.y0, b.y0), x1: Math.min(a.x1, b.x1), y1: Math.min(a.y1, b.y1) };
  return r.x0 <= r.x1 && r.y0 <= r.y1 ? r : null;
}

function pdfExtents() {
  let m = [1, 0, 0, 1, 0, 0];
  let clipBox = { x0: -Infinity, y0: -Infinity, x1: Infinity, y1: Infinity };
  const stack = [];
  let drawn = null;

  // The box around a raw box's four corners under the current matrix, grown by `grow` user units.
  function mapped(raw, grow) {
    let out = null;
    for (const [x, y] of [[raw.x0, raw.y0], [raw.x1, raw.y0], [raw.x0, raw.y1], [raw.x1, raw.y1]]) {
      out = pdfBoxAdd(out, m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
    }
    const g = grow * Math.sqrt(Math.abs(m[0] * m[3] - m[1] * m[2]));
    return { x0: out.x0 - g, y0: out.y0 - g, x1: out.x1 + g, y1: out.y1 + g };
  }

  return {
    save() { stack.push({ m: m.slice(), clipBox }); },
    restore() { const s = stack.pop(); if (s) ({ m, clipBox } = s); },
    transform(a, b, c, d, e, f) {
      m = [m[0] * a + m[2] * b, m[1] * a + m[3] * b, m[0] * c + m[2] * d, m[1] * c + m[3] * d,
        m[0] * e + m[2] * f + m[4], m[1] * e + m[3] * f + m[5]];
    },
    clip(raw) { clipBox = raw ? pdfBoxIntersect(clipBox, mapped(raw, 0)) : null; },
    paint(raw, grow = 0) { drawn = pdfBoxUnion(drawn, pdfBoxIntersect(clipBox, mapped(raw, grow))); },
    box() { return drawn && { ...drawn }; },
  };
}
