// Painters of dimensions, angles and measured routes.

const TEXT_PLATE = 'rgba(255,255,255,.95)';

function paintDimension(ctx, a) {
  const g = dimGeom(a);
  if (!g) return;
  const gap = 4 * g.s;
  ctx.beginPath();
  ctx.moveTo(a.x1 + gap * g.nx, a.y1 + gap * g.ny);
  ctx.lineTo(g.E1.x, g.E1.y);
  ctx.moveTo(a.x2 + gap * g.nx, a.y2 + gap * g.ny);
  ctx.lineTo(g.E2.x, g.E2.y);
  ctx.moveTo(g.D1.x, g.D1.y);
  ctx.lineTo(g.D2.x, g.D2.y);
  ctx.stroke();
  const head = Math.max(9, 3.5 * a.stroke);
  drawArrowHead(ctx, g.D1.x, g.D1.y, -g.ux, -g.uy, head);
  drawArrowHead(ctx, g.D2.x, g.D2.y, g.ux, g.uy, head);
  if (!a.text) return;
  const size = sizeOf(a);
  const step = 1.2 * size;
  const lines = String(a.text).split('\n');
  ctx.translate(g.tx, g.ty);
  ctx.rotate(g.ang);
  const font = fontText(size, 600);
  ctx.font = font;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  const w = Math.max(...lines.map((l) => setFontWidth(ctx, font, l)));
  ctx.fillStyle = 'rgba(255,255,255,0.95)';
  ctx.fillRect(-w / 2 - 5, -0.6 * size - 3, w + 10, (lines.length - 1) * step + step + 6);
  ctx.fillStyle = a.color;
  lines.forEach((line, i) => ctx.fillText(line, 0, i * step));
}

// Brings an angle into (−π, π].
function halfTurnRange(t) {
  return t - TURN * Math.ceil((t - Math.PI) / TURN);
}

function paintAngle(ctx, a) {
  if (pointCount(a) < 3) return;
  const [ax, ay, vx, vy, cx, cy] = a.points;
  ctx.beginPath();
  ctx.moveTo(ax, ay);
  ctx.lineTo(vx, vy);
  ctx.lineTo(cx, cy);
  ctx.stroke();
  const a1 = Math.atan2(ay - vy, ax - vx);
  const diff = halfTurnRange(Math.atan2(cy - vy, cx - vx) - a1);
  const r = Math.min(48, Math.max(18, 0.35 * Math.min(Math.hypot(ax - vx, ay - vy), Math.hypot(cx - vx, cy - vy))));
  ctx.beginPath();
  ctx.arc(vx, vy, r, a1, a1 + diff, diff < 0);
  ctx.stroke();
  const size = sizeOf(a);
  const mid = a1 + diff / 2;
  const label = (Math.abs(diff) * 180 / Math.PI).toFixed(1) + '°';
  drawCenterLabel(ctx, label, vx + (r + 0.9 * size) * Math.cos(mid), vy + (r + 0.9 * size) * Math.sin(mid), size);
}

function routeLength(pts) {
  let total = 0;
  for (let i = 2; i + 1 < pts.length; i += 2) total += Math.hypot(pts[i] - pts[i - 2], pts[i + 1] - pts[i - 1]);
  return total;
}

function paintRoute(ctx, a) {
  const n = pointCount(a);
  if (n < 2) return;
  const pts = a.points;
  tracePolyline(ctx, pts);
  ctx.stroke();
  const dot = (Number(a.stroke) || 0) + 1.5;
  ctx.beginPath();
  for (let i = 0; i < n; i++) {
    ctx.moveTo(pts[2 * i] + dot, pts[2 * i + 1]);
    ctx.arc(pts[2 * i], pts[2 * i + 1], dot, 0, TURN);
  }
  ctx.fill();
  const total = routeLength(pts);
  const label = docCalib() ? formatMeasure(total) : Math.round(total) + ' px';
  const size = sizeOf(a);
  const left = pts[2 * n - 2] + 10;
  const top = pts[2 * n - 1] - 0.6 * size;
  const font = fontText(size, 600);
  ctx.font = font;
  const w = setFontWidth(ctx, font, label);
  ctx.fillStyle = TEXT_PLATE;
  ctx.fillRect(left - 4, top - 3, w + 8, 1.2 * size + 6);
  ctx.fillStyle = a.color;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  ctx.fillText(label, left, top);
}
