// Which mark lies under a document point. The tolerance is 8 screen pixels, never less than
// 6 document units; marks are tried from the top of the paint order down.

function hitTol() {
  return Math.max(8 / state.zoom, 6);
}

// Square roots rather than Math.hypot, which costs several times as much: the walk over every
// mark's segments on a press is the hit test's hot path.
function segDist(px, py, x1, y1, x2, y2) {
  const dx = x2 - x1, dy = y2 - y1;
  const len2 = dx * dx + dy * dy;
  let ex = px - x1, ey = py - y1;
  if (len2) {
    const t = Math.max(0, Math.min(1, (ex * dx + ey * dy) / len2));
    ex -= t * dx;
    ey -= t * dy;
  }
  return Math.sqrt(ex * ex + ey * ey);
}

const inBox = (b, x, y) => !!b && x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h;

// Point lists stay flat (x0, y0, x1, y1, …): the hit test walks every mark on every press.
const pointCountOf = (p) => (Array.isArray(p) ? p.length >> 1 : 0);

// True when no point of the list lies within `reach` of (x, y) on either axis side: then no
// segment does either.
function pointsFarFrom(p, n, x, y, reach) {
  let left = true, right = true, above = true, below = true;
  for (let i = 0; i < 2 * n; i += 2) {
    left = left && p[i] < x - reach;
    right = right && p[i] > x + reach;
    above = above && p[i + 1] < y - reach;
    below = below && p[i + 1] > y + reach;
    if (!(left || right || above || below)) return false;
  }
  return true;
}

function nearPolyline(p, x, y, reach, closed) {
  const n = pointCountOf(p);
  if (pointsFarFrom(p, n, x, y, reach)) return false;
  if (n === 1) return Math.hypot(x - p[0], y - p[1]) <= reach;
  const segs = closed ? n : n - 1;
  for (let i = 0; i < segs; i++) {
    const j = (i + 1) % n;
    if (segDist(x, y, p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]) <= reach) return true;
  }
  return false;
}

// Non-zero winding, the rule the painter fills with, so a mark is grabbed wherever it shows.
function insidePolygon(p, x, y) {
  const n = pointCountOf(p);
  let wind = 0;
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    const ax = p[2 * i], ay = p[2 * i + 1], bx = p[2 * j], by = p[2 * j + 1];
    const side = (bx - ax) * (y - ay) - (x - ax) * (by - ay);
    if (ay <= y && by > y && side > 0) wind++;
    else if (ay > y && by <= y && side < 0) wind--;
  }
  return wind !== 0;
}

// Half the scallop length of a cloud edge: how far its crests stand outside the box.
function cloudCrest(len) {
  return len / (2 * Math.max(1, Math.round(len / 22)));
}

// Near the outline of a box: inside the box grown outwards by `out` on each side and not deep
// inside (more than `tol` from every edge).
function onBoxEdge(b, L, tol, outX, outY) {
  const outer = { x: b.x - outX, y: b.y - outY, w: b.w + 2 * outX, h: b.h + 2 * outY };
  if (!inBox(outer, L.x, L.y)) return false;
  return !(L.x > b.x + tol && L.x < b.x + b.w - tol && L.y > b.y + tol && L.y < b.y + b.h - tol);
}

function hitsBoxShape(a, L, tol) {
  const b = cornerBox(a);
  const cloud = a.type === 'cloud';
  const onShape = shapeStyle(a).fillOn ? inBox(b, L.x, L.y)
    : onBoxEdge(b, L, tol, tol + (cloud ? cloudCrest(b.h) : 0), tol + (cloud ? cloudCrest(b.w) : 0));
  if (onShape || !cloud) return onShape;
  // A cloud's note plate is grabbed whether or not the cloud is filled; how high it stands is
  // known before its width is measured.
  const rows = cloudLabelRows(a);
  return !!rows && L.y >= rows.y && L.y <= rows.y + rows.h && inBox(cloudLabelBox(a), L.x, L.y);
}

function hitsEllipse(a, L, tol) {
  const cx = (a.x1 + a.x2) / 2, cy = (a.y1 + a.y2) / 2;
  const rx = Math.abs(a.x2 - a.x1) / 2 || 1, ry = Math.abs(a.y2 - a.y1) / 2 || 1;
  const v = ((L.x - cx) / rx) ** 2 + ((L.y - cy) / ry) ** 2;
  if (a.shade === true || shapeStyle(a).fillOn) return v <= 1;
  return Math.abs(Math.sqrt(v) - 1) <= (tol + (Number(a.stroke) || 0)) / Math.min(rx, ry);
}

function hitsCallout(a, x, y, tol) {
  const sw = Number(a.stroke) || 0;
  if (segDist(x, y, a.x2, a.y2, a.x1, a.y1) <= tol + sw) return true;
  const b = annBBox(a);
  if (!inBox(b, x, y)) return false;
  const { lay, size } = calloutBlock(a);
  // Laid-out lines, so wrapped lines below the first are grabbed too.
  const lines = Math.max(1, Math.round(lay.h / (1.25 * size)));
  return Math.abs(x - a.x2) <= b.w && Math.abs(y - a.y2) <= size * lines * 1.4 + 10;
}

function hitsDim(a, x, y, tol) {
  const g = dimGeom(a);
  if (!g) return false;
  const sw = Number(a.stroke) || 0;
  if (segDist(x, y, g.D1.x, g.D1.y, g.D2.x, g.D2.y) <= tol + sw) return true;
  if (segDist(x, y, a.x1, a.y1, g.E1.x, g.E1.y) <= tol) return true;
  if (segDist(x, y, a.x2, a.y2, g.E2.x, g.E2.y) <= tol) return true;
  if (!a.text) return false;
  const size = sizeOf(a);
  const d = Math.hypot(x - g.tx, y - g.ty);
  return d <= 0.8 * size || d <= measureOnScreen(String(a.text).split('\n')[0], size) / 2;
}

// How far around its centre a box mark can be hit: half-extents, or a radius when it is turned.
// An ellipse's outline band widens along its long axis, so its margin grows by the axes' ratio.
function boxMarkReach(a, tol) {
  const w = Math.abs(a.x2 - a.x1), h = Math.abs(a.y2 - a.y1);
  const sw = Number(a.stroke) || 0;
  let pad = tol + sw + 4 + (a.type === 'cloud' ? Math.max(cloudCrest(w), cloudCrest(h)) : 0);
  if (a.type === 'ellipse') pad += (Math.max(w, h) / 2 + 1) * (tol + sw) / (Math.min(w, h) / 2 || 1);
  const cx = (a.x1 + a.x2) / 2, cy = (a.y1 + a.y2) / 2;
  return turned(a) ? { cx, cy, r: Math.hypot(w, h) / 2 + pad } : { cx, cy, rx: w / 2 + pad, ry: h / 2 + pad };
}

// Box marks far from the point, turned or not, are passed over before any exact test.
function farFromBox(a, x, y, tol) {
  const m = boxMarkReach(a, tol);
  if (m.r !== undefined) return Math.hypot(x - m.cx, y - m.cy) > m.r;
  return Math.abs(x - m.cx) > m.rx || Math.abs(y - m.cy) > m.ry;
}

const BOX_HIT_TYPES = new Set(['line', 'arrow', 'rect', 'ellipse', 'zone', 'area', 'image']);
// Types whose test takes the point into the mark's own unturned frame.
const OWN_FRAME_TESTS = new Set(['stamp', 'rect', 'cloud', 'ellipse', 'zone', 'area', 'image']);

function hitsAnn(a, x, y, tol) {
  if (BOX_HIT_TYPES.has(a.type) && farFromBox(a, x, y, tol)) return false;
  const band = reachBand(a, tol);
  if (band && (y < band.top || y > band.bottom)) return false;
  const L = OWN_FRAME_TESTS.has(a.type) ? toLocal(a, x, y) : null;
  const sw = Number(a.stroke) || 0;
  switch (a.type) {
    case 'line': case 'arrow':
      return segDist(x, y, a.x1, a.y1, a.x2, a.y2) <= tol + sw / 2;
    case 'count':
      return Math.hypot(x - a.x, y - a.y) <= sizeOf(a) + tol / 2;
    case 'pin':
      return Math.hypot(x - a.x, y - a.y) <= pinRadius(a) + tol / 2 || (pinHasComment(a) && inBox(annBBox(a), x, y));
    case 'stamp':
      return inBox(annBBox(a), L.x, L.y);
    case 'callout':
      return hitsCallout(a, x, y, tol);
    case 'pen': case 'highlight': case 'mline': case 'pline': case 'angle':
      return pointCountOf(a.points) > 0 && nearPolyline(a.points, x, y, tol + (a.type === 'highlight' ? 2 * sw : sw / 2), false);
    case 'rect': case 'cloud':
      return hitsBoxShape(a, L, tol);
    case 'ellipse':
      return hitsEllipse(a, L, tol);
    case 'zone': case 'area': case 'image':
      return inBox(growBox(cornerBox(a), tol), L.x, L.y);
    case 'poly': case 'areapoly':
      return pointCountOf(a.points) > 0 && !pointsFarFrom(a.points, pointCountOf(a.points), x, y, tol)
        && (insidePolygon(a.points, x, y) || nearPolyline(a.points, x, y, tol, true));
    case 'dim':
      return hitsDim(a, x, y, tol);
    case 'text':
      return inBox(annBBox(a), x, y);
    default:
      return false;
  }
}

// Every mark from the top of the paint order down: what the index must answer too.
function hitWalk(marks, x, y, tol, visible) {
  for (let i = marks.length - 1; i >= 0; i--) {
    const a = marks[i];
    if (visible(a) && hitsAnn(a, x, y, tol)) return a;
  }
  return null;
}

function hitTest(x, y) {
  const anns = pageAnns();
  const tol = hitTol();
  const visible = layerVisibility();
  const found = indexedHit(anns, x, y, tol, visible);
  return found !== undefined ? found : hitWalk(anns, x, y, tol, visible);
}
