// Geometry the painter shares with the boxes, the hit test, the tools and the PDF writer.
// Document units, y downwards; angles in radians, positive from +x towards +y (clockwise on screen).

const CLOUD_SCALLOP = 22;
// The outline is repainted on every pointer move: past this many scallops an edge's grow longer.
const CLOUD_MAX_SCALLOPS = 2000;
const DIM_OFF_DEFAULT = 35;
const DIM_EXT_DEFAULT = 8;

function annCenter(a) {
  if (a.type === 'stamp') return { x: a.x, y: a.y };
  return { x: (a.x1 + a.x2) / 2, y: (a.y1 + a.y2) / 2 };
}

function rotPt(px, py, cx, cy, angle) {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return { x: cx + (px - cx) * cos - (py - cy) * sin, y: cy + (px - cx) * sin + (py - cy) * cos };
}

const turned = (a) => ROTATABLE.has(a.type) && !!a.rot;

// A document point in the mark's own unrotated frame.
function toLocal(a, x, y) {
  if (!turned(a)) return { x, y };
  const c = annCenter(a);
  return rotPt(x, y, c.x, c.y, -a.rot);
}

function applyRotation(ctx, a) {
  if (!turned(a)) return;
  const c = annCenter(a);
  ctx.translate(c.x, c.y);
  ctx.rotate(a.rot);
  ctx.translate(-c.x, -c.y);
}

function dimGeom(a) {
  const dx = a.x2 - a.x1;
  const dy = a.y2 - a.y1;
  const len = Math.hypot(dx, dy);
  if (!(len >= 1)) return null;
  const ux = dx / len;
  const uy = dy / len;
  const nx = -uy;
  const ny = ux;
  const off = a.off ?? DIM_OFF_DEFAULT;
  const s = off < 0 ? -1 : 1;
  const ext1 = a.ext1 ?? DIM_EXT_DEFAULT;
  const ext2 = a.ext2 ?? DIM_EXT_DEFAULT;
  const at = (x, y, d) => ({ x: x + d * nx, y: y + d * ny });
  const D1 = at(a.x1, a.y1, off);
  const D2 = at(a.x2, a.y2, off);
  const E1 = at(a.x1, a.y1, off + s * ext1);
  const E2 = at(a.x2, a.y2, off + s * ext2);
  const mid = { x: (D1.x + D2.x) / 2, y: (D1.y + D2.y) / 2 };
  let ang = Math.atan2(uy, ux);
  // Text never reads upside down.
  if (ang > Math.PI / 2 || ang <= -Math.PI / 2) ang += Math.PI;
  const offset = 0.55 * sizeOf(a) + 3;
  return { ux, uy, nx, ny, off, s, D1, D2, E1, E2, mid, ang, tx: mid.x + s * offset * nx, ty: mid.y + s * offset * ny };
}

const angle01 = (t) => ((t % TURN) + TURN) % TURN;

// The scalloped outline: each edge cut into pieces about 22 units long, each a half circle
// bulging outwards.
function cloudPath(ctx, x1, y1, x2, y2) {
  const left = Math.min(x1, x2);
  const right = Math.max(x1, x2);
  const top = Math.min(y1, y2);
  const bottom = Math.max(y1, y2);
  const edges = [
    [left, top, right, top, 0, -1],
    [right, top, right, bottom, 1, 0],
    [right, bottom, left, bottom, 0, 1],
    [left, bottom, left, top, -1, 0],
  ];
  ctx.beginPath();
  ctx.moveTo(left, top);
  for (const [ax, ay, bx, by, nx, ny] of edges) {
    const n = Math.min(CLOUD_MAX_SCALLOPS, Math.max(1, Math.round(Math.hypot(bx - ax, by - ay) / CLOUD_SCALLOP)));
    const normal = Math.atan2(ny, nx);
    for (let k = 0; k < n; k++) {
      const sx = ax + (bx - ax) * k / n;
      const sy = ay + (by - ay) * k / n;
      const ex = ax + (bx - ax) * (k + 1) / n;
      const ey = ay + (by - ay) * (k + 1) / n;
      const r = Math.hypot(ex - sx, ey - sy) / 2;
      if (r < 0.5) continue;
      const cx = (sx + ex) / 2;
      const cy = (sy + ey) / 2;
      const start = Math.atan2(sy - cy, sx - cx);
      const end = Math.atan2(ey - cy, ex - cx);
      const clockwise = angle01(normal - start) <= angle01(end - start);
      ctx.arc(cx, cy, r, start, end, !clockwise);
    }
  }
  ctx.closePath();
}

// Labels that the boxes and hit test size without a surface are measured on the screen's context.
let spareMeasureCtx = null;
function screenMeasureCtx() {
  if (annoCtx) return annoCtx;
  if (!spareMeasureCtx) spareMeasureCtx = document.createElement('canvas').getContext('2d');
  return spareMeasureCtx;
}

// How high a cloud's note plate stands: it needs no measuring, so the hit test can pass over
// clouds far above or below the pointer.
function cloudLabelRows(a) {
  if (!a.text) return null;
  const size = sizeOf(a);
  const pad = 0.32 * size;
  const lines = String(a.text).split('\n');
  const h = lines.length * 1.2 * size + 1.2 * pad;
  return { y: Math.min(a.y1, a.y2) - h - 0.35 * size, h, size, pad, lines };
}

function cloudLabelBox(a) {
  const rows = cloudLabelRows(a);
  if (!rows) return null;
  const font = fontText(rows.size, 600);
  const ctx = screenMeasureCtx();
  const w = Math.max(...rows.lines.map((l) => textWidth(ctx, font, l))) + 2 * rows.pad;
  return { ...rows, x: (a.x1 + a.x2) / 2 - w / 2, w };
}

function stampBox(a) {
  const size = sizeOf(a);
  const pad = 0.35 * size;
  const ctx = screenMeasureCtx();
  const lw = textWidth(ctx, fontText(size, 700), String(a.label ?? ''));
  const mw = a.meta ? textWidth(ctx, fontText(0.42 * size), String(a.meta)) : 0;
  const w = Math.max(lw, mw) + 2 * pad;
  const h = 1.15 * size + (a.meta ? 0.55 * size : 0) + 1.2 * pad;
  return { x: a.x - w / 2, y: a.y - h / 2, w, h, size, pad };
}
