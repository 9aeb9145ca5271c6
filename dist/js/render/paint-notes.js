// Painters of the text-bearing marks: text notes, callouts, pins, counts and stamps.

const PIN_OPEN = '#e53935';
const PIN_CLOSED = '#43a047';

function paintTextNote(ctx, a) {
  drawTextBlock(ctx, a, a.x, a.y);
}

function paintCallout(ctx, a) {
  ctx.beginPath();
  ctx.moveTo(a.x2, a.y2);
  ctx.lineTo(a.x1, a.y1);
  ctx.stroke();
  const len = Math.hypot(a.x1 - a.x2, a.y1 - a.y2) || 1;
  drawArrowHead(ctx, a.x1, a.y1, (a.x1 - a.x2) / len, (a.y1 - a.y2) / len, Math.max(10, 3.5 * a.stroke));
  const size = sizeOf(a);
  const layout = layoutText(ctx, a);
  const left = a.x2 >= a.x1 ? a.x2 + 6 : a.x2 - 6 - layout.w;
  const top = a.y2 - 0.7 * size;
  ctx.fillStyle = TEXT_PLATE;
  ctx.fillRect(left - 4, top - 3, layout.w + 8, layout.h + 6);
  paintTextLayout(ctx, layout, left, top, a.color);
}

// A centred number on a disc (pins and counts).
function discNumber(ctx, a, size, weight, r) {
  ctx.fillStyle = '#ffffff';
  ctx.font = fontText(size, weight);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(String(a.num ?? ''), a.x, a.y + 0.05 * r);
}

function paintPin(ctx, a) {
  const r = pinRadius(a);
  const status = a.status === 'closed' ? PIN_CLOSED : PIN_OPEN;
  ctx.beginPath();
  ctx.arc(a.x, a.y, r, 0, TURN);
  ctx.fillStyle = status;
  ctx.fill();
  ctx.strokeStyle = '#ffffff';
  ctx.lineWidth = Math.max(2, 0.16 * r);
  ctx.stroke();
  discNumber(ctx, a, 1.05 * r, 700, r);
  if (!pinHasComment(a)) return;
  const size = pinTextSize(a);
  const layout = layoutText(ctx, { type: 'pin', size, rich: a.rich, comment: a.comment, w: a.w });
  const pad = 0.3 * size;
  const left = a.x + r + 1.5 * pad;
  const top = a.y - 0.7 * size;
  ctx.fillStyle = TEXT_PLATE;
  ctx.fillRect(left - pad, top - 0.6 * pad, layout.w + 2 * pad, layout.h + 1.2 * pad);
  ctx.strokeStyle = status;
  ctx.lineWidth = Math.max(1, 0.06 * size);
  ctx.strokeRect(left - pad, top - 0.6 * pad, layout.w + 2 * pad, layout.h + 1.2 * pad);
  paintTextLayout(ctx, layout, left, top, '#111111');
}

function paintCount(ctx, a) {
  const r = sizeOf(a);
  ctx.beginPath();
  ctx.arc(a.x, a.y, r, 0, TURN);
  ctx.fillStyle = hexToRgba(a.color, 0.85);
  ctx.fill();
  ctx.strokeStyle = '#ffffff';
  ctx.lineWidth = Math.max(1.5, a.stroke || 0);
  ctx.stroke();
  discNumber(ctx, a, Math.round(1.15 * r), 600, r);
}

function paintStamp(ctx, a) {
  const b = stampBox(a);
  const size = b.size;
  ctx.fillStyle = 'rgba(255,255,255,.85)';
  ctx.fillRect(b.x, b.y, b.w, b.h);
  ctx.lineWidth = Math.max(3, size / 12);
  ctx.strokeRect(b.x, b.y, b.w, b.h);
  ctx.fillStyle = a.color;
  ctx.font = fontText(size, 700);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  const labelTop = b.y + 0.55 * b.pad;
  ctx.fillText(String(a.label ?? ''), a.x, labelTop);
  if (!a.meta) return;
  ctx.font = fontText(0.42 * size);
  ctx.fillText(String(a.meta), a.x, labelTop + 1.12 * size);
}
