// Markup objects: plain records in state.pages (page number → list, list order = paint order).
// Coordinates and lengths are document units (x right, y down); `rot` is radians, clockwise on
// screen, about the mark's centre; opacities are fractions 0..1; colours are "#rrggbb".
// Readers accept any field as absent and use the defaults below.

// Geometry family of each stored type, in table order. "box": x1, y1, x2, y2 in any order;
// "anchor": x, y; "points": one flat list x, y, x, y…
const ANN_FAMILY = {
  pen: 'points',
  highlight: 'points',
  line: 'box',
  arrow: 'box',
  rect: 'box',
  ellipse: 'box',
  zone: 'box',
  area: 'box',
  dim: 'box',
  cloud: 'box',
  callout: 'box',
  count: 'anchor',
  pin: 'anchor',
  stamp: 'anchor',
  text: 'anchor',
  image: 'box',
  poly: 'points',
  areapoly: 'points',
  angle: 'points',
  pline: 'points',
  mline: 'points',
};

const ANN_TYPES = Object.keys(ANN_FAMILY);

// What an absent `size` means; its meaning differs by type (text height, disc radius, label
// height). Types without an entry have no size.
const SIZE_DEFAULT = {
  pin: 20, count: 14, stamp: 44, cloud: 16, mline: 22, angle: 12, text: 24, callout: 24, dim: 24,
};

// Only these honour `rot`; other marks stay upright and move their points instead.
const ROTATABLE = new Set(['rect', 'ellipse', 'zone', 'cloud', 'stamp', 'image']);

// Types that take the optional shape-style fields (fill, outline, hatch).
const FILLABLE = new Set(['rect', 'ellipse', 'zone', 'area', 'poly', 'areapoly', 'cloud']);

// The size a mark is drawn at: its own, or its type's default.
function sizeOf(a) {
  return Number(a.size) || SIZE_DEFAULT[a.type];
}

function pinRadius(a) {
  return a.size || SIZE_DEFAULT.pin;
}

function pinTextSize(a) {
  return a.tsize || Math.round(2 * pinRadius(a));
}

// Rich text as every reader of runs takes it: a list of lines, each a list of run records. Parts
// damaged in a file are left out; text that is whole comes back as the very same object.
function richLines(rich) {
  if (!Array.isArray(rich)) return [];
  if (rich.every((line) => Array.isArray(line) && line.every(isRecord))) return rich;
  return rich.map((line) => (Array.isArray(line) ? line.filter(isRecord) : []));
}

// Rich text has content when a line holds a fraction or a run with text. Without content it
// counts as absent: nothing is painted for it and an untouched editor stores none.
function richHasText(rich) {
  return richLines(rich).some((line) => line.some((r) => (
    r.t == null ? r.fn != null || r.fd != null : String(r.t) !== '')));
}

function pinHasComment(a) {
  return !!a.comment || richHasText(a.rich);
}
