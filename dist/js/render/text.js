// Rich-text layout for text notes, callouts and pin comments. Sizes are document units; a block's
// positions are relative to its top-left corner, text placed with its top at y (baseline "top").

const SUP_SCALE = 0.62;
const FRAC_SCALE = 0.55;
const LINE_STEP = 1.25;
const FONT_FAMILY = 'Aptos, "Segoe UI", sans-serif';
const BULLET_LINE = /^\s*[•*-]\s+/;
const BULLET_PIECE = '•  ';

// Font texts already built, by weight and slant, then size: the canvas takes a font text it has
// seen before (the very same string) much faster than an equal new one.
const FONT_WEIGHTS = [0, 600, 700];
const fontTexts = [...FONT_WEIGHTS, ...FONT_WEIGHTS].map(() => new KeptMap(1000));

// Font text of the painter: optional italic, optional weight (600 or 700), size in px, family.
function fontText(size, weight, italic) {
  const w = FONT_WEIGHTS.indexOf(weight || 0);
  const texts = w < 0 ? null : fontTexts[(italic ? FONT_WEIGHTS.length : 0) + w];
  const font = texts && texts.get(size);
  if (font !== undefined) return font;
  const made = (italic ? 'italic ' : '') + (weight ? weight + ' ' : '') + size + 'px ' + FONT_FAMILY;
  return texts ? texts.keep(size, made) : made;
}

// Widths measured on the screen's markup contexts. They are kept while the page's fonts stay as
// they are: a font that finishes loading, or a face added, can change any width.
const screenWidths = new KeptMap(50000);
let fontLoads = 0;
document.fonts.addEventListener('loadingdone', () => { fontLoads++; });

// Changes whenever the fonts text is measured in may have changed.
function fontsState() {
  return document.fonts.status + ' ' + document.fonts.size + ' ' + fontLoads;
}

let keptFontsState = '';

// Drops widths, layouts and ink measured before the fonts changed, and any measured while they
// were loading.
function dropStaleText() {
  const now = fontsState();
  if (now === keptFontsState && document.fonts.status === 'loaded') return;
  keptFontsState = now;
  screenWidths.clear();
  screenLayouts.clear();
  inkCache.clear();
}

// Contexts besides the markup canvas's own that measure as it does (kept layers, the bounds
// surface), so they share those widths.
const screenContexts = new WeakSet();

function isScreenContext(ctx) {
  return ctx === annoCtx || screenContexts.has(ctx);
}

// The screen's widths come from a context kept for measuring only: its font is set only when it
// changes, where measuring through a painting context would save, set and restore its state.
let widthCtx = null;
let widthFont = '';

function screenWidth(font, text) {
  if (!widthCtx) widthCtx = document.createElement('canvas').getContext('2d');
  if (font !== widthFont) widthCtx.font = widthFont = font;
  return widthCtx.measureText(text).width;
}

// Width of text in a font, measured through the surface without leaving the font set on it.
function textWidth(ctx, font, text) {
  if (!isScreenContext(ctx)) {
    ctx.save();
    ctx.font = font;
    const w = ctx.measureText(text).width;
    ctx.restore();
    return w;
  }
  const key = font + '\n' + text;
  const w = screenWidths.get(key);
  return w !== undefined ? w : screenWidths.keep(key, screenWidth(font, text));
}

// Width of text in the font just set on ctx as `font`: from the measuring context for the screen,
// where measuring right after setting a font on a painting context costs several times as much.
function setFontWidth(ctx, font, text) {
  return isScreenContext(ctx) ? textWidth(ctx, font, text) : ctx.measureText(text).width;
}

function richOf(a) {
  const rich = richLines(a.rich);
  if (richHasText(rich)) return rich;
  const plain = (a.type === 'pin' ? a.comment : a.text) ?? '';
  return String(plain).split('\n').map((t) => [{ t, b: !!a.bold, i: !!a.italic, u: !!a.underline, c: null }]);
}

function runFontOf(r, size) {
  const sz = r.v ? size * SUP_SCALE : size;
  return { font: fontText(sz, r.b ? 600 : 0, r.i), sz };
}

const isFraction = (r) => r.t === undefined && ('fn' in r || 'fd' in r);
const runText = (r) => (isFraction(r) ? String(r.fn ?? '') + '/' + String(r.fd ?? '') : String(r.t ?? ''));

// Drops the first n characters of a line's text runs (fractions are left alone).
function dropLeading(line, n) {
  let left = n;
  return line.map((r) => {
    if (isFraction(r) || left <= 0) return r;
    const t = String(r.t ?? '');
    const k = Math.min(left, t.length);
    left -= k;
    return { ...r, t: t.slice(k) };
  });
}

function lineAtoms(ctx, line, size) {
  const atoms = [];
  for (const r of line) {
    if (isFraction(r)) {
      const font = fontText(size * FRAC_SCALE, 600, r.i);
      const fn = String(r.fn ?? '');
      const fd = String(r.fd ?? '');
      const wn = textWidth(ctx, font, fn);
      const wd = textWidth(ctx, font, fd);
      atoms.push({ frac: true, r, font, fn, fd, wn, wd, w: Math.max(wn, wd) + 0.16 * size, space: false });
      continue;
    }
    const { font, sz } = runFontOf(r, size);
    for (const piece of String(r.t ?? '').split(/(\s+)/)) {
      if (!piece) continue;
      atoms.push({ r, font, sz, t: piece, w: textWidth(ctx, font, piece), space: /^\s+$/.test(piece) });
    }
  }
  return atoms;
}

function placeAtom(out, atom, x, y, size) {
  const c = atom.r.c || null;
  if (atom.frac) {
    const sz = size * FRAC_SCALE;
    const barY = y + 0.6 * size;
    out.segs.push({ t: atom.fn, x: x + (atom.w - atom.wn) / 2, y: y + 0.02 * size, font: atom.font, c, sz });
    out.segs.push({ t: atom.fd, x: x + (atom.w - atom.wd) / 2, y: barY + 0.06 * size, font: atom.font, c, sz });
    out.rules.push({ x1: x + 0.02 * size, y1: barY, x2: x + atom.w - 0.02 * size, y2: barY, c, lw: Math.max(1, size / 22) });
    return;
  }
  const v = atom.r.v;
  const dy = v === 'sup' ? -0.06 * size : v === 'sub' ? 0.48 * size : 0;
  out.segs.push({ t: atom.t, x, y: y + dy, font: atom.font, c, sz: atom.sz, space: atom.space });
  if (atom.r.u) {
    const uy = y + dy + 1.06 * atom.sz;
    out.rules.push({ x1: x, y1: uy, x2: x + atom.w, y2: uy, c, lw: Math.max(1, atom.sz / 14) });
  }
}

// A wrap width counts only when it exceeds two text heights; 0 means lines never wrap.
const wrapWidthOf = (a, size) => (a.w > 2 * size ? a.w : 0);

// Layouts on the screen's contexts, kept as long as its widths are, by everything a layout reads
// from its mark. They are shared: their readers never change them.
const screenLayouts = new KeptMap(20000);

// Tells apart every value a layout reads differently: undefined, non-finite numbers and text.
const layoutKeyPart = (k, v) => (v === undefined ? '\0u' : typeof v === 'number' && !Number.isFinite(v) ? '\0' + v
  : typeof v === 'string' && v[0] === '\0' ? '\0' + v : v);

const plainNumber = (v) => v === undefined || (typeof v === 'number' && Number.isFinite(v));

// Plain text with plain numbers, the common case, is keyed without JSON (whose keys start "[").
function layoutKey(a) {
  const pin = a.type === 'pin';
  const text = pin ? a.comment : a.text;
  if (a.rich == null && typeof text === 'string' && plainNumber(a.size) && plainNumber(a.w)) {
    return (pin ? 'p' : 'n') + (a.bold ? 1 : 0) + (a.italic ? 1 : 0) + (a.underline ? 1 : 0) + a.size + ' ' + a.w + '|' + text;
  }
  return JSON.stringify([a.size, a.w, pin, a.rich, text, a.bold, a.italic, a.underline], layoutKeyPart);
}

// Lays out mark a's rich or plain text; ctx is used only to measure.
function layoutText(ctx, a) {
  if (!isScreenContext(ctx)) return layoutAfresh(ctx, a);
  const key = layoutKey(a);
  return screenLayouts.get(key) || screenLayouts.keep(key, layoutAfresh(ctx, a));
}

function layoutAfresh(ctx, a) {
  const size = Number(a.size) || SIZE_DEFAULT.text;
  const lh = LINE_STEP * size;
  const wrap = wrapWidthOf(a, size);
  const out = { segs: [], rules: [], w: 0, h: 0 };
  let y = 0;
  for (let line of richOf(a)) {
    let indent = 0;
    const bullet = BULLET_LINE.exec(line.map(runText).join(''));
    if (bullet) {
      const font = fontText(size, 0, false);
      out.segs.push({ t: BULLET_PIECE, x: 0, y, font, c: null, sz: size });
      indent = textWidth(ctx, font, BULLET_PIECE);
      out.w = Math.max(out.w, indent);
      line = dropLeading(line, bullet[0].length);
    }
    let x = indent;
    for (const atom of lineAtoms(ctx, line, size)) {
      if (wrap && !atom.space && x > indent && x + atom.w > wrap) {
        y += lh;
        x = indent;
      }
      if (atom.space && wrap && x === indent) continue;
      placeAtom(out, atom, x, y, size);
      x += atom.w;
      if (!atom.space) out.w = Math.max(out.w, x);
    }
    y += lh;
  }
  out.h = y;
  return out;
}

// The greatest height mark a's text can lay out to, whatever its widths measure: wrapping starts
// a new line before a word or fraction at most.
function layoutHeightBound(a) {
  const size = Number(a.size) || SIZE_DEFAULT.text;
  const wrap = wrapWidthOf(a, size);
  let lines = 0;
  for (const line of richOf(a)) {
    lines++;
    if (!wrap) continue;
    for (const r of line) lines += isFraction(r) ? 1 : String(r.t ?? '').split(/\s+/).filter(Boolean).length;
  }
  return lines * LINE_STEP * size;
}

// Paints a laid-out block with its top-left corner at (ox, oy); pieces first, then rules.
function paintTextLayout(ctx, layout, ox, oy, colour) {
  ctx.save();
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  let font = null;
  for (const s of layout.segs) {
    // Spaces leave no ink, and drawing one costs as much as a word.
    if (s.space) continue;
    // Setting a font is costly; consecutive pieces mostly share one.
    if (s.font !== font) ctx.font = font = s.font;
    ctx.fillStyle = s.c || colour;
    ctx.fillText(s.t, ox + s.x, oy + s.y);
  }
  ctx.setLineDash([]);
  for (const r of layout.rules) {
    ctx.beginPath();
    ctx.moveTo(ox + r.x1, oy + r.y1);
    ctx.lineTo(ox + r.x2, oy + r.y2);
    ctx.lineWidth = r.lw;
    ctx.strokeStyle = r.c || colour;
    ctx.stroke();
  }
  ctx.restore();
  return layout;
}

function drawTextBlock(ctx, a, ox, oy, fallback) {
  return paintTextLayout(ctx, layoutText(ctx, a), ox, oy, fallback || a.color);
}
