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
  const off = sheetOffset();
  const z = state.zoom;
  viewport.scrollLeft = off.x + r.x * z - (viewport.clientWidth - r.w * z) / 2;
  viewport.scrollTop = off.y + r.y * z - (viewport.clientHeight - r.h * z) / 2;
}

function finishWindowTool() {
  const r = marqueeRect();
  state.marquee = null;
  drawAnnotations();
  if (r.w > 5 && r.h > 5) {
    if (state.tool === 'zoomwin') zoomToRect(r);
    else if (state.tool === 'copywin') copyRegion(r);
    else if (state.tool === 'savewin') saveRegion(r);
  }
  setTool(state.prevTool || 'select');
}
