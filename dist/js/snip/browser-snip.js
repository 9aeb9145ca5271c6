// The browser build's region snip: one frame of the screen-capture stream is frozen on an overlay,
// a box dragged over it is cut out and opened as a new document. Drag corners are client pixels,
// which equal the overlay canvas's pixels; the box is cut in frame pixels.

const SNIP_MIN_BOX = 8;     // frame pixels: anything thinner is a slip, not a box
const SNIP_SETTLE_MS = 350; // the browser's picker fades out before the frame is taken
const SNIP_VEIL = 'rgba(0, 0, 0, 0.55)';

const snipState = { frame: null, scale: 1, ox: 0, oy: 0, drag: null };

// The stream's current frame as a canvas of the video's size.
async function frameOf(stream) {
  const video = document.createElement('video');
  video.muted = true;
  video.srcObject = stream;
  await video.play();
  await new Promise((r) => setTimeout(r, SNIP_SETTLE_MS));
  const frame = document.createElement('canvas');
  frame.width = video.videoWidth;
  frame.height = video.videoHeight;
  frame.getContext('2d').drawImage(video, 0, 0);
  return frame;
}

async function startSnip() {
  let frame;
  try {
    const stream = await navigator.mediaDevices.getDisplayMedia({ video: true, audio: false });
    try {
      frame = await frameOf(stream);
    } finally {
      for (const track of stream.getTracks()) track.stop();
    }
  } catch (e) {
    if (e && e.name === 'NotAllowedError') return; // the user cancelled the picker
    toast('Screen capture unavailable: ' + messageOf(e));
    return;
  }
  openSnipOverlay(frame);
}

function openSnipOverlay(frame) {
  const canvas = $('snipCanvas');
  canvas.width = window.innerWidth || 1280;
  canvas.height = window.innerHeight || 720;
  const scale = Math.min(canvas.width / frame.width, canvas.height / frame.height);
  Object.assign(snipState, {
    frame, scale, drag: null,
    ox: (canvas.width - frame.width * scale) / 2,
    oy: (canvas.height - frame.height * scale) / 2,
  });
  $('snipOverlay').classList.add('show');
  drawSnip();
}

function drawSnip() {
  const canvas = $('snipCanvas');
  const ctx = canvas.getContext('2d');
  const { frame, scale, ox, oy, drag } = snipState;
  const w = canvas.width, h = canvas.height;
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, w, h);
  if (frame) ctx.drawImage(frame, ox, oy, frame.width * scale, frame.height * scale);
  ctx.fillStyle = SNIP_VEIL;
  if (!drag) {
    ctx.fillRect(0, 0, w, h);
    return;
  }
  const x = Math.min(drag.x1, drag.x2), y = Math.min(drag.y1, drag.y2);
  const bw = Math.abs(drag.x2 - drag.x1), bh = Math.abs(drag.y2 - drag.y1);
  ctx.fillRect(0, 0, w, y);
  ctx.fillRect(0, y + bh, w, h - y - bh);
  ctx.fillRect(0, y, x, bh);
  ctx.fillRect(x + bw, y, w - x - bw, bh);
  ctx.strokeStyle = '#3d8bfd';
  ctx.lineWidth = 1.5;
  ctx.strokeRect(x, y, bw, bh);
}

function closeSnip() {
  $('snipOverlay').classList.remove('show');
  snipState.frame = null;
  snipState.drag = null;
}

// The dragged box in frame pixels, clipped to the frame; null when it is too small to be a box.
function snipBox(drag) {
  const { frame, scale, ox, oy } = snipState;
  const fx = (Math.min(drag.x1, drag.x2) - ox) / scale;
  const fy = (Math.min(drag.y1, drag.y2) - oy) / scale;
  const fw = Math.abs(drag.x2 - drag.x1) / scale;
  const fh = Math.abs(drag.y2 - drag.y1) / scale;
  const left = Math.max(0, fx), top = Math.max(0, fy);
  const right = Math.min(frame.width, fx + fw), bottom = Math.min(frame.height, fy + fh);
  if (right - left < SNIP_MIN_BOX || bottom - top < SNIP_MIN_BOX) return null;
  return { left, top, width: right - left, height: bottom - top };
}

// As in snip-2024-05-01-14-03-09.png, in UTC.
const snipFileName = () => 'snip-' + new Date().toISOString().slice(0, 19).replace(/[:T]/g, '-') + '.png';

async function finishSnip() {
  const drag = snipState.drag;
  snipState.drag = null;
  const box = snipBox(drag);
  if (!box) {
    drawSnip();
    return;
  }
  const out = document.createElement('canvas');
  out.width = Math.round(box.width);
  out.height = Math.round(box.height);
  out.getContext('2d').drawImage(snipState.frame, box.left, box.top, box.width, box.height, 0, 0, out.width, out.height);
  closeSnip();
  const blob = await new Promise((r) => out.toBlob(r, 'image/png'));
  await maybeLoad(new File([blob], snipFileName(), { type: 'image/png' }));
}

function wireSnipOverlay() {
  const canvas = $('snipCanvas');
  canvas?.addEventListener('mousedown', (e) => {
    snipState.drag = { x1: e.clientX, y1: e.clientY, x2: e.clientX, y2: e.clientY };
  });
  canvas?.addEventListener('mousemove', (e) => {
    if (!snipState.drag) return;
    snipState.drag.x2 = e.clientX;
    snipState.drag.y2 = e.clientY;
    drawSnip();
  });
  canvas?.addEventListener('mouseup', (e) => {
    if (!snipState.drag || !snipState.frame) return;
    snipState.drag.x2 = e.clientX;
    snipState.drag.y2 = e.clientY;
    finishSnip();
  });
  // Ahead of every other key handler, so that Esc only closes the overlay.
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || !$('snipOverlay')?.classList.contains('show')) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    closeSnip();
  }, true);
}
