// The one-shot window tools (zoom, copy and save a region) and the window arithmetic they share
// with the selection window. Boxes are document units.

function marqueeRect() {
  const m = state.marquee;
  const left = Math.max(0, Math.min(m.x1, m.x2));
  const top = Math.max(0, Math.min(m.y1, m.y2));
  return {
    x: left,
    y: top,
    w: Math.min(state.docW, Math.max(m.x1, m.x2)) - left,
    h: Math.min(state.docH, Math.max(m.y1, m.y2)) - top,
  };
}

function zoomToRect(r) {
  const vw = viewport.clientWidth - 20, vh = viewport.clientHeight - 20;
  state.zoom = Math.min(8, vw / r.w, vh / r.h);
  applyZoom();
  // The sheet's offset within the scrolled content, whatever frames the stage.
  const c = annoCanvas.getBoundingClientRect(), v = viewport.getBoundingClientRect();
  const offX = c.left - v.left - viewport.clientLeft + viewport.scrollLeft;
  const offY = c.top - v.top - viewport.clientTop + viewport.scrollTop;
  const z = state.zoom;
  viewport.scrollLeft = offX + r.x * z - (viewport.clientWidth - r.w * z) / 2;
  viewport.scrollTop = offY + r.y * z - (viewport.clientHeight - r.h * z) / 2;
}

async function saveRegion(r) {
  const canvas = compositeRegion(r);
  const fmt = await chooseFormat();
  if (!fmt) return;
  toast(`Area saved as ${fmt.toUpperCase()}`);
  const name = baseName();
  if (fmt === 'pdf') {
    downloadBlob(await canvasToPdfBlob(canvas), `${name}-area.pdf`);
    return;
  }
  const [mime, ext, quality] = fmt === 'jpeg' ? ['image/jpeg', 'jpg', 0.9] : ['image/png', 'png', undefined];
  canvas.toBlob((blob) => { if (blob) downloadBlob(blob, `${name}-area.${ext}`); }, mime, quality);
}

function finishWindowTool() {
  const r = marqueeRect();
  state.marquee = null;
  drawAnnotations();
  if (r.w > 5 && r.h > 5) {
    if (state.tool === 'zoomwin') zoomToRect(r);
    else if (state.tool === 'copywin') copyCanvas(compositeRegion(r));
    else if (state.tool === 'savewin') saveRegion(r);
  }
  setTool(state.prevTool || 'select');
}
