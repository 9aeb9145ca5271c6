// JPEG encoding for the PDF writer, in a small pool of workers: a page costs about as much to
// encode as to render, so pages encode beside the rendering of the next ones. Half the cores, at
// most three: the page renders on one, and four measured no faster.
// Each worker gets one picture and is ended once it answers. A worker kept for the next picture
// held each earlier page's pixels until its own garbage collection came, some 8 MB a page; and a
// second picture sent to a busy worker held its encode back by up to a second.

const PDF_JPEG_POOL = Math.max(1, Math.min(3, Math.floor((navigator.hardwareConcurrency || 2) / 2)));

const pdfJpegQueue = [];
let pdfJpegRunning = 0;

// Starts a worker for each waiting picture while the pool has room.
function pdfJpegPump() {
  while (pdfJpegQueue.length && pdfJpegRunning < PDF_JPEG_POOL) pdfJpegRun(pdfJpegQueue.shift());
}

function pdfJpegRun(job) {
  const worker = new Worker('js/output/pdf-jpeg-worker.js');
  pdfJpegRunning++;
  const end = () => {
    worker.terminate();
    pdfJpegRunning--;
    pdfJpegPump();
  };
  worker.onmessage = ({ data: { blob, error } }) => {
    end();
    if (blob) job.resolve(blob);
    else job.reject(new Error(`A ${job.w} × ${job.h} picture could not be encoded` + (error ? `: ${error}` : '')));
  };
  worker.onerror = (e) => {
    end();
    job.reject(new Error('The picture encoder failed: ' + e.message));
  };
  worker.postMessage({ bitmap: job.bitmap, quality: job.quality, opaque: job.opaque }, [job.bitmap]);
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
