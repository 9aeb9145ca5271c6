// drawAnn: paints one markup object on a drawing surface (the screen, an export canvas or the PDF
// recorder), through the operations of SURFACE_OPS only.

const PAINTERS = {
  image: paintPicture,
  pen: paintFreehand,
  highlight: paintFreehand,
  line: paintLine,
  arrow: paintArrow,
  rect: paintRect,
  zone: paintRect,
  ellipse: paintEllipse,
  dim: paintDimension,
  calib: paintCalibLine,
  poly: paintPolygon,
  cloud: paintCloud,
  callout: paintCallout,
  pin: paintPin,
  area: paintArea,
  areapoly: paintAreaPolygon,
  angle: paintAngle,
  count: paintCount,
  pline: paintPolyline,
  mline: paintRoute,
  stamp: paintStamp,
  text: paintTextNote,
};

// Leaves the surface state as it found it, also when a damaged mark throws.
function drawAnn(ctx, a) {
  const paint = Object.hasOwn(PAINTERS, a.type) ? PAINTERS[a.type] : null;
  if (!paint) return;
  ctx.save();
  try {
    applyRotation(ctx, a);
    ctx.fillStyle = a.color;
    ctx.strokeStyle = a.color;
    ctx.lineWidth = a.stroke;
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    paint(ctx, a);
  } finally {
    ctx.restore();
  }
}
