// Boxes that a text-bearing mark can never reach beyond, found without measuring any text, so
// the hit test skips marks far from the pointer cheaply. They only ever over-estimate: no glyph
// is wider than GLYPH_EM_MAX ems, and no word or fraction starts more than one new line.

const GLYPH_EM_MAX = 1.5;

function plainBound(text, size) {
  return String(text ?? '').length * size * GLYPH_EM_MAX;
}

// How many characters of t may separate words (every character the layout splits at, and more):
// counted without building the words, as the hit test bounds every note on every press.
function spacesIn(t) {
  let n = 0;
  for (let i = 0; i < t.length; i++) {
    const c = t.charCodeAt(i);
    if (c <= 32 || c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029
      || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff) n++;
  }
  return n;
}

function richBound(a, size) {
  let chars = 0, atoms = 0, lines = 0;
  for (const line of richOf(a)) {
    lines++;
    for (const r of Array.isArray(line) ? line : []) {
      const t = isFraction(r) ? `${r.fn ?? ''}${r.fd ?? ''}` : String(r.t ?? '');
      chars += t.length + 3; // room for a bullet or a fraction's margins
      atoms += isFraction(r) ? 1 : spacesIn(t) + 1;
    }
  }
  return { w: Math.max(Number(a.w) || 0, chars * size * GLYPH_EM_MAX), h: (lines + atoms) * LINE_STEP * size };
}

function spanBox(x0, y0, x1, y1) {
  return { x: Math.min(x0, x1), y: Math.min(y0, y1), w: Math.abs(x1 - x0), h: Math.abs(y1 - y0) };
}

// A turned mark reaches no further than the circle round its unturned box.
function turnedReach(a, b) {
  if (!turned(a)) return b;
  const c = annCenter(a);
  const r = Math.max(...[[b.x, b.y], [b.x + b.w, b.y], [b.x, b.y + b.h], [b.x + b.w, b.y + b.h]]
    .map(([px, py]) => Math.hypot(px - c.x, py - c.y)));
  return { x: c.x - r, y: c.y - r, w: 2 * r, h: 2 * r };
}

function unionBox(a, b) {
  return spanBox(Math.min(a.x, b.x), Math.min(a.y, b.y), Math.max(a.x + a.w, b.x + b.w), Math.max(a.y + a.h, b.y + b.h));
}

// Null for marks whose exact test needs no measuring.
function reachBox(a) {
  switch (a.type) {
    case 'text': {
      const tb = richBound(a, a.size || 24);
      return { x: a.x - 2, y: a.y - 2, w: tb.w + 4, h: tb.h + 4 };
    }
    case 'pin': {
      if (!pinHasComment(a)) return null;
      const r = pinRadius(a), size = pinTextSize(a), tp = 0.3 * size, e = 1.15 * r + 2;
      const tb = richBound({ type: 'pin', rich: a.rich, comment: a.comment, w: a.w }, size);
      const top = a.y - 0.7 * size - 0.6 * tp;
      return spanBox(a.x - e, Math.min(a.y - e, top), Math.max(a.x + e, a.x + r + 2.5 * tp + tb.w), Math.max(a.y + e, top + tb.h + 1.2 * tp));
    }
    case 'callout': {
      const size = a.size || 24;
      const tb = richBound(a, size);
      const box = spanBox(a.x2 - 10 - tb.w, a.y2 - 0.7 * size - 3, a.x2 + 10 + tb.w, a.y2 - 0.7 * size + tb.h + 3);
      return growBox(unionBox(box, { x: a.x1, y: a.y1, w: 0, h: 0 }), 4);
    }
    case 'stamp': {
      const size = a.size || 44;
      const w = Math.max(plainBound(a.label, size), plainBound(a.meta, 0.42 * size)) + 0.7 * size;
      const h = 2.2 * size;
      return turnedReach(a, { x: a.x - w / 2 - 4, y: a.y - h / 2 - 4, w: w + 8, h: h + 8 });
    }
    case 'cloud': {
      const b = cornerBox(a);
      let box = growBox(b, (Number(a.stroke) || 0) / 2 + 4 + Math.max(cloudCrest(b.w), cloudCrest(b.h)));
      if (a.text) {
        const size = a.size || 16;
        const lines = String(a.text).split('\n');
        const w = Math.max(...lines.map((l) => plainBound(l, size))) + 0.64 * size;
        const h = lines.length * 1.2 * size + 0.4 * size;
        box = unionBox(box, growBox({ x: b.x + b.w / 2 - w / 2, y: b.y - h - 0.35 * size, w, h }, 2));
      }
      return turnedReach(a, box);
    }
    default:
      return null;
  }
}
