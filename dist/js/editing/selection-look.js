// The look of the one selected mark: a dashed outline in the mark's turned frame, square handles
// and the round rotate grip. Sizes are screen pixels, divided by the zoom to draw in document units.

function drawRotateGrip(ctx, a, h, s, z) {
  const R = 0.85 * s;
  const c = annCenter(a);
  const d = Math.hypot(c.x - h.x, c.y - h.y) || 1;
  const ux = (c.x - h.x) / d, uy = (c.y - h.y) / d;
  ctx.lineWidth = 1.5 / z;
  ctx.beginPath();
  ctx.moveTo(h.x + ux * R, h.y + uy * R);
  ctx.lineTo(h.x + ux * (R + 12 / z), h.y + uy * (R + 12 / z));
  ctx.stroke();
  ctx.beginPath();
  ctx.arc(h.x, h.y, R, 0, 7);
  ctx.fillStyle = '#ffffff';
  ctx.fill();
  ctx.stroke();
  const r = 0.52 * R, end = 0.5 * Math.PI;
  ctx.lineWidth = Math.max(1.2 / z, 0.16 * R);
  ctx.beginPath();
  ctx.arc(h.x, h.y, r, -0.85 * Math.PI, end, false);
  ctx.stroke();
  ctx.fillStyle = SELECT_BLUE;
  // Clockwise along the arc at its end point.
  drawArrowHead(ctx, h.x + r * Math.cos(end), h.y + r * Math.sin(end), -Math.sin(end), Math.cos(end), 0.62 * R);
}

function drawSelection(ctx, a) {
  const b = annBBox(a);
  if (!b) return;
  const z = state.zoom;
  const s = 9 / z;
  ctx.save();
  ctx.strokeStyle = SELECT_BLUE;
  ctx.lineWidth = 1.5 / z;
  ctx.save();
  applyRotation(ctx, a);
  ctx.setLineDash([6 / z, 4 / z]);
  ctx.strokeRect(b.x, b.y, b.w, b.h);
  ctx.restore();
  ctx.setLineDash([]);
  for (const h of annHandles(a)) {
    if (h.grip) {
      drawRotateGrip(ctx, a, h, s, z);
      continue;
    }
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(h.x - s / 2, h.y - s / 2, s, s);
    ctx.lineWidth = 1.5 / z;
    ctx.strokeRect(h.x - s / 2, h.y - s / 2, s, s);
  }
  ctx.restore();
}
