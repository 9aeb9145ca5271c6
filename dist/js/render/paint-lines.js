// Painters of strokes, lines and arrows. The common set-up (colour, width, round caps, rotation)
// is done by drawAnn.

// Number of whole points in a flat list.
const pointCount = (a) => (Array.isArray(a.points) ? Math.floor(a.points.length / 2) : 0);

function tracePolyline(ctx, pts) {
  ctx.beginPath();
  ctx.moveTo(pts[0], pts[1]);
  for (let i = 2; i + 1 < pts.length; i += 2) ctx.lineTo(pts[i], pts[i + 1]);
}

function paintFreehand(ctx, a) {
  let width = a.stroke;
  if (a.type === 'highlight') {
    ctx.globalAlpha = a.alpha ?? 0.35;
    width = 4 * a.stroke;
    ctx.lineWidth = width;
  } else if (present(a.alpha)) {
    ctx.globalAlpha = a.alpha;
  }
  const n = pointCount(a);
  if (n === 0) return;
  if (n === 1) {
    ctx.beginPath();
    ctx.arc(a.points[0], a.points[1], width / 2, 0, TURN);
    ctx.fill();
    return;
  }
  tracePolyline(ctx, a.points);
  ctx.stroke();
}

function paintLine(ctx, a) {
  ctx.beginPath();
  ctx.moveTo(a.x1, a.y1);
  ctx.lineTo(a.x2, a.y2);
  ctx.stroke();
}

function paintArrow(ctx, a) {
  const len = Math.hypot(a.x2 - a.x1, a.y2 - a.y1) || 1;
  const head = Math.max(10, 3.5 * a.stroke);
  const ux = (a.x2 - a.x1) / len;
  const uy = (a.y2 - a.y1) / len;
  const bx = a.x2 - head * ux;
  const by = a.y2 - head * uy;
  ctx.beginPath();
  ctx.moveTo(a.x1, a.y1);
  ctx.lineTo(bx, by);
  ctx.stroke();
  const half = 0.55 * head;
  ctx.beginPath();
  ctx.moveTo(a.x2, a.y2);
  ctx.lineTo(bx - half * uy, by + half * ux);
  ctx.lineTo(bx + half * uy, by - half * ux);
  ctx.closePath();
  ctx.fill();
}

// A filled triangle with its tip at (tx, ty) pointing along the unit vector (dx, dy).
function drawArrowHead(ctx, tx, ty, dx, dy, size) {
  const bx = tx - size * dx;
  const by = ty - size * dy;
  const half = 0.4 * size;
  ctx.beginPath();
  ctx.moveTo(tx, ty);
  ctx.lineTo(bx - half * dy, by + half * dx);
  ctx.lineTo(bx + half * dy, by - half * dx);
  ctx.closePath();
  ctx.fill();
}

function paintPolyline(ctx, a) {
  if (pointCount(a) < 2) return;
  tracePolyline(ctx, a.points);
  ctx.stroke();
}

// The calibration line while it is dragged: dashed, with a 20-unit tick square to it at each end.
function paintCalibLine(ctx, a) {
  ctx.setLineDash([8, 5]);
  paintLine(ctx, a);
  ctx.setLineDash([]);
  const len = Math.hypot(a.x2 - a.x1, a.y2 - a.y1) || 1;
  const nx = -(a.y2 - a.y1) / len * 10;
  const ny = (a.x2 - a.x1) / len * 10;
  ctx.beginPath();
  ctx.moveTo(a.x1 - nx, a.y1 - ny);
  ctx.lineTo(a.x1 + nx, a.y1 + ny);
  ctx.moveTo(a.x2 - nx, a.y2 - ny);
  ctx.lineTo(a.x2 + nx, a.y2 + ny);
  ctx.stroke();
}
