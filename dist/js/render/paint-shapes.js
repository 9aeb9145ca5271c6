// Painters of the fillable shapes: fill and hatch first, then the outline.

function paintFillable(ctx, a, pathFn, box) {
  strokeOutline(ctx, a, paintInterior(ctx, a, pathFn, box), pathFn);
}

function boxPath(b) {
  return (ctx) => {
    ctx.beginPath();
    ctx.rect(b.x, b.y, b.w, b.h);
  };
}

function paintRect(ctx, a) {
  const b = rectBox(a);
  paintFillable(ctx, a, boxPath(b), b);
}

function paintEllipse(ctx, a) {
  const b = rectBox(a);
  const path = (c) => {
    c.beginPath();
    c.ellipse(b.x + b.w / 2, b.y + b.h / 2, b.w / 2, b.h / 2, 0, 0, TURN);
  };
  paintFillable(ctx, a, path, b);
}

function paintPolygon(ctx, a) {
  if (pointCount(a) < 3) return;
  paintFillable(ctx, a, polyPath(a.points), polyBox(a.points));
}

function paintCloud(ctx, a) {
  paintFillable(ctx, a, (c) => cloudPath(c, a.x1, a.y1, a.x2, a.y2), rectBox(a));
  const lb = cloudLabelBox(a);
  if (!lb) return;
  ctx.fillStyle = 'rgba(255,255,255,.95)';
  ctx.fillRect(lb.x, lb.y, lb.w, lb.h);
  ctx.strokeStyle = a.color;
  ctx.lineWidth = Math.max(1, 0.08 * lb.size);
  ctx.strokeRect(lb.x, lb.y, lb.w, lb.h);
  ctx.fillStyle = a.color;
  ctx.font = fontText(lb.size, 600);
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  lb.lines.forEach((line, i) => ctx.fillText(line, lb.x + lb.pad, lb.y + 0.6 * lb.pad + i * 1.2 * lb.size));
}

function paintArea(ctx, a) {
  paintRect(ctx, a);
  const b = rectBox(a);
  if (b.w > 28 && b.h > 18) drawCenterLabel(ctx, areaLabel(b.w * b.h), b.x + b.w / 2, b.y + b.h / 2, Math.min(26, b.h / 3));
}

function paintAreaPolygon(ctx, a) {
  const n = pointCount(a);
  if (n < 3) return;
  paintPolygon(ctx, a);
  let sx = 0, sy = 0;
  for (let i = 0; i < n; i++) { sx += a.points[2 * i]; sy += a.points[2 * i + 1]; }
  drawCenterLabel(ctx, areaLabel(polyAreaPx(a.points)), sx / n, sy / n, 24);
}
