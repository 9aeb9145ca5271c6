// Laying the sheet out at the current zoom. state.zoom is CSS pixels per document unit; the
// canvases' backing bitmaps are sized in device pixels, capped so the web view never blanks them.

const CANVAS_AREA_MAX = 140000000;
const CANVAS_SIDE_MAX = 16000;
const ZOOM_MIN = 0.1;
const ZOOM_MAX = 8;
const FIT_MARGIN = 60;
const WHEEL_STEP = 1.15;
// The backing scale that sized the canvases; the markup must be painted at this same scale.
let canvasRenderScale = 1;

function computeRenderScale() {
  const dpr = Math.max(1, window.devicePixelRatio || 1);
  return Math.min(
    state.zoom * dpr,
    CANVAS_SIDE_MAX / state.docW,
    CANVAS_SIDE_MAX / state.docH,
    Math.sqrt(CANVAS_AREA_MAX / (state.docW * state.docH)),
  );
}

function renderScale() {
  return canvasRenderScale;
}

function sizeCanvas(canvas, rs) {
  canvas.style.width = Math.round(state.docW * state.zoom) + 'px';
  canvas.style.height = Math.round(state.docH * state.zoom) + 'px';
  // Rounding down keeps the backing within the caps (the epsilon absorbs binary fractions).
  canvas.width = Math.max(1, Math.floor(state.docW * rs + 1e-6));
  canvas.height = Math.max(1, Math.floor(state.docH * rs + 1e-6));
}

function drawCompareOverlay(ctx, cmp) {
  ctx.save();
  ctx.globalAlpha = cmp.opacity;
  if (cmp.diff) ctx.globalCompositeOperation = 'difference';
  ctx.drawImage(cmp.bmp, cmp.dx, cmp.dy, cmp.bmp.width * cmp.scale, cmp.bmp.height * cmp.scale);
  ctx.restore();
}

// Sizes both canvases for state.zoom and repaints the page and the markup.
function applyZoom() {
  const doc = state.doc;
  if (!doc) return;
  const rs = computeRenderScale();
  canvasRenderScale = rs;
  sizeCanvas(docCanvas, rs);
  sizeCanvas(annoCanvas, rs);
  docCtx.setTransform(rs, 0, 0, rs, 0, 0);
  docCtx.imageSmoothingEnabled = true;
  docCtx.imageSmoothingQuality = 'high';
  docCtx.fillStyle = '#ffffff';
  docCtx.fillRect(0, 0, state.docW, state.docH);
  if (doc._pageBitmap) docCtx.drawImage(doc._pageBitmap, 0, 0);
  if (state.compare) drawCompareOverlay(docCtx, state.compare);
  repaintAll();
  const info = $('zoomInfo');
  if (info) info.textContent = Math.round(state.zoom * 100) + '%';
}

// Fits the sheet to the window, never enlarging past 1:1.
function zoomFit() {
  if (!state.doc) return;
  const z = Math.min((viewport.clientWidth - FIT_MARGIN) / state.docW, (viewport.clientHeight - FIT_MARGIN) / state.docH, 1);
  state.zoom = Number.isFinite(z) && z > 0 ? z : 1;
  applyZoom();
}

function zoomBy(f) {
  state.zoom = clamp(state.zoom * f, ZOOM_MIN, ZOOM_MAX);
  applyZoom();
}

// Wheel steps that arrive within one frame, laid out together at the next frame: the zoom they
// reach, the document they were made on, the document point under the pointer and the pointer.
let wheelPending = null;

// Ctrl+wheel zooms about the pointer, on up or down only: the document point under it stays under
// it. The point is read from where the canvas is on screen, so nothing above the viewport (the tab
// strip) can shift it. The sheet is laid out and repainted once a frame however many steps arrive;
// state.zoom changes with the layout.
function wheelZoom(e) {
  if (!e.ctrlKey || !state.doc) return;
  e.preventDefault();
  if (!e.deltaY) return;
  const from = wheelPending ? wheelPending.zoom : state.zoom;
  const z = clamp(from * (e.deltaY < 0 ? WHEEL_STEP : 1 / WHEEL_STEP), ZOOM_MIN, ZOOM_MAX);
  if (z === from) return;
  if (!wheelPending) {
    const at = docCanvas.getBoundingClientRect();
    wheelPending = { doc: state.doc, docX: (e.clientX - at.left) / state.zoom, docY: (e.clientY - at.top) / state.zoom };
    requestAnimationFrame(layOutWheelZoom);
  }
  Object.assign(wheelPending, { zoom: z, clientX: e.clientX, clientY: e.clientY });
}

function layOutWheelZoom() {
  const w = wheelPending;
  wheelPending = null;
  // A document switched or closed meanwhile keeps its own zoom.
  if (!w || w.doc !== state.doc) return;
  state.zoom = w.zoom;
  applyZoom();
  const after = docCanvas.getBoundingClientRect();
  viewport.scrollLeft += after.left + w.docX * w.zoom - w.clientX;
  viewport.scrollTop += after.top + w.docY * w.zoom - w.clientY;
}

if (viewport) viewport.addEventListener('wheel', wheelZoom, { passive: false });
