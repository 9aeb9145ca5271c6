// JPEG encoding for the PDF writer, in a small pool of workers: a page costs about as much to
// encode as to render, so pages encode beside the rendering of the next ones. Half the cores, at
// most three: the page renders on one, and four measured no faster.
// Each worker gets one picture at a time: the engine encodes in the worker's idle time, and a
// second picture sent to a busy worker held its encode back by up to a second.

const PDF_JPEG_POOL = Math.max(1, Math.min(3, Math.floor((navigator.hardwareConcurrency || 2) / 2)));

const pdfJpegWorkers = [];
const pdfJpegQueue = [];

function pdfJpegStart() {
  const slot = { worker: new Worker('js/output/pdf-jpeg-worker.js'), job: null };
  slot.worker.onmessage = ({ data: { blob, error } }) => {
    const job = slot.job;
    slot.job = null;
    if (blob) job.resolve(blob);
    else job.reject(new Error(`A ${job.w} × ${job.h} picture could not be encoded` + (error ? `: ${error}` : '')));
    pdfJpegPump();
  };
  slot.worker.onerror = (e) => {
    slot.worker.terminate();
    pdfJpegWorkers.splice(pdfJpegWorkers.indexOf(slot), 1);
    if (slot.job) slot.job.reject(new Error('The picture encoder failed: ' + e.message));
    pdfJpegPump();
  };
  pdfJpegWorkers.push(slot);
  return slot;
}

// Hands waiting pictures to free workers, starting workers while the pool has room.
function pdfJpegPump() {
  while (pdfJpegQueue.length) {
    const slot = pdfJpegWorkers.find((s) => !s.job) || (pdfJpegWorkers.length < PDF_JPEG_POOL ? pdfJpegStart() : null);
    if (!slot) return;
    const job = pdfJpegQueue.shift();
    slot.job = job;
    slot.worker.postMessage({ bitmap: job.bitmap, quality: job.quality, opaque: job.opaque }, [job.bitmap]);
  }
}

// `picture`: a canvas or a decoded picture. `opaque`: it has no see-through part (a page drawn
// on white), so the encoder takes its pixels as they are instead of laying them on white first.
// `spent`: a canvas made only for this encode, emptied once its pixels are copied, so that a long
// export does not hold every page's pixels until the garbage collector comes by.
async function pdfJpeg(picture, quality, { opaque = false, spent = false } = {}) {
  const bitmap = await createImageBitmap(picture);
  if (spent) {
    picture.width = 0;
    picture.height = 0;
  }
  return new Promise((resolve, reject) => {
    pdfJpegQueue.push({ bitmap, quality, opaque, w: bitmap.width, h: bitmap.height, resolve, reject });
    pdfJpegPump();
  });
}

// Ends the workers that have nothing to do: each keeps a good deal of memory between exports.
function pdfJpegRelease() {
  for (const slot of pdfJpegWorkers.filter((s) => !s.job)) {
    slot.worker.terminate();
    pdfJpegWorkers.splice(pdfJpegWorkers.indexOf(slot), 1);
  }
}
