// Painter of placed pictures: the decoded asset, or a dashed footprint until it is ready.

function paintPicture(ctx, a) {
  const b = rectBox(a);
  const img = assetImage(a.assetId);
  if (img && img.complete && img.naturalWidth) {
    if (present(a.alpha)) ctx.globalAlpha = a.alpha;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(img, b.x, b.y, b.w, b.h);
    return;
  }
  ctx.globalAlpha = 0.5;
  ctx.setLineDash([6, 4]);
  ctx.strokeStyle = '#888';
  ctx.lineWidth = 1;
  ctx.strokeRect(b.x, b.y, b.w, b.h);
}
