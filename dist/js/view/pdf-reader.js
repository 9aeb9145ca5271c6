// The PDF reader. pdf.js's library (320 KB) loads into the page when the first PDF opens; its
// worker side runs in a Worker of its own for each open PDF, never on the page's thread: some
// real-world files never finish in it, and there they would freeze the page for good. A PDF that
// takes longer than the time limit to open or to draw a page is stopped and its worker ended.

const PDF_LIBRARY_FILE = 'vendor/pdf.min.js';
const PDF_WORKER_FILE = 'vendor/pdf.worker.min.js';
// How long a PDF may take to open, or to draw one page, before it is stopped.
let pdfTimeLimitMs = 20000;
// Open pdf.js document → {worker, closers}: the Worker it runs in and what ends the renders under
// way; a document missing here has been closed.
const openPdfs = new WeakMap();
// The library's load under way or done; a failed load is forgotten so that the next PDF tries again.
let pdfLibraryLoad = null;

// Resolves once pdfjsLib is ready.
function loadPdfReader() {
  if (!pdfLibraryLoad) {
    pdfLibraryLoad = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = PDF_LIBRARY_FILE;
      script.onload = () => resolve();
      script.onerror = () => {
        script.remove();
        pdfLibraryLoad = null;
        reject(new Error('The PDF reader could not be loaded (' + PDF_LIBRARY_FILE + ')'));
      };
      document.head.appendChild(script);
    });
  }
  return pdfLibraryLoad;
}

// Starts pdf.js's worker side → {worker, ready}: ready resolves once it has announced itself.
function startPdfWorker() {
  const worker = new Worker(PDF_WORKER_FILE);
  const ready = new Promise((resolve, reject) => {
    const onMessage = (e) => {
      if (!e.data || e.data.action !== 'ready') return;
      stopListening();
      resolve();
    };
    const onError = () => {
      stopListening();
      worker.terminate();
      reject(new Error('The PDF reader could not be loaded (' + PDF_WORKER_FILE + ')'));
    };
    const stopListening = () => {
      worker.removeEventListener('message', onMessage);
      worker.removeEventListener('error', onError);
    };
    worker.addEventListener('message', onMessage);
    worker.addEventListener('error', onError);
  });
  return { worker, ready };
}

// Settles as work does, or rejects with a message naming what took too long (`doing`: "to read",
// "to draw page 3") once the time limit passes; onLate then stops the work.
function withinPdfTimeLimit(work, doing, onLate) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => {
      const seconds = Math.round(pdfTimeLimitMs / 1000);
      // Rejected before the work is stopped, so that this message is the one that wins the race.
      reject(new Error('This PDF took longer than ' + seconds + ' seconds ' + doing + ' and was stopped'));
      onLate();
    }, pdfTimeLimitMs);
  });
  return Promise.race([work, late]).finally(() => clearTimeout(timer));
}

// Where a document runs: `ready` gives pdf.js's handle on the worker, `end` stops the worker for good,
// `release` is what closing a document does to it.
function ownPdfWorker() {
  const { worker, ready } = startPdfWorker();
  const end = () => worker.terminate();
  return { ready: ready.then(() => new pdfjsLib.PDFWorker({ port: worker })), end, release: end };
}

// One worker kept for PDFs read one after another (the file panel's thumbnails), so that each does
// not pay for starting its own; null until such a read or a warm-up, and again once it has been ended.
let sharedPdfWorker = null;

function sharedPdfHost() {
  if (!sharedPdfWorker) {
    const { worker, ready } = startPdfWorker();
    const host = {
      end: () => {
        worker.terminate();
        if (sharedPdfWorker === host) sharedPdfWorker = null;
      },
      release: () => {},
    };
    // The worker starts with the library's load, not after it.
    host.ready = Promise.all([ready, loadPdfReader()]).then(() => new pdfjsLib.PDFWorker({ port: worker }), (e) => {
      host.end();
      throw e;
    });
    sharedPdfWorker = host;
  }
  return sharedPdfWorker;
}

// Readies the kept worker ahead of its first PDF; a failure here is met again by that PDF.
function warmSharedPdfWorker() {
  sharedPdfHost().ready.catch(() => {});
}

function endSharedPdfWorker() {
  if (sharedPdfWorker) sharedPdfWorker.end();
}

// Opens PDF bytes → the pdf.js document; in a worker of its own, or with `shared` in the kept one.
async function openPdfBytes(bytes, { shared = false } = {}) {
  await loadPdfReader();
  const host = shared ? sharedPdfHost() : ownPdfWorker();
  let task = null;
  const opening = host.ready.then((pdfWorker) => {
    task = pdfjsLib.getDocument({ data: bytes, isEvalSupported: false, worker: pdfWorker });
    return task.promise;
  });
  const drop = () => {
    if (task) task.destroy();
  };
  try {
    const pdf = await withinPdfTimeLimit(opening, 'to read', () => {
      drop();
      host.end();
    });
    openPdfs.set(pdf, { host, closers: new Set() });
    return pdf;
  } catch (e) {
    drop();
    host.release();
    throw e;
  }
}

function pdfIsOpen(pdf) {
  return openPdfs.has(pdf);
}

// Closes a document and ends its own worker; renders still under way reject.
function closePdf(pdf) {
  const open = openPdfs.get(pdf);
  if (!open) return;
  openPdfs.delete(pdf);
  for (const close of open.closers) close();
  pdf.destroy();
  open.host.release();
}

// A document that ran late: its worker may be stuck for good, shared or not.
function abandonPdf(pdf) {
  const open = openPdfs.get(pdf);
  closePdf(pdf);
  if (open) open.host.end();
}

// Renders page n of an open document on white at PDF_RENDER_SCALE, or `width` pixels wide when
// given. A page that takes too long closes the document: its worker may be stuck for good.
async function pdfPageBitmap(pdf, n, width) {
  const open = openPdfs.get(pdf);
  if (!open) throw new Error('This PDF is closed');
  let task = null;
  let closed;
  const drawing = new Promise((resolve, reject) => {
    closed = () => reject(new Error('This PDF was closed'));
    open.closers.add(closed);
    (async () => {
      const page = await pdf.getPage(n);
      const scale = width ? width / page.getViewport({ scale: 1 }).width : PDF_RENDER_SCALE;
      const viewport = page.getViewport({ scale });
      const c = whiteSheet(Math.max(1, Math.round(viewport.width)), Math.max(1, Math.round(viewport.height)));
      task = page.render({ canvasContext: c.getContext('2d'), viewport, intent: 'print' });
      try {
        await task.promise;
      } finally {
        // The drawn page is all we keep: its drawing operations, held by the library until told,
        // added up to hundreds of megabytes over a long document.
        page.cleanup();
      }
      return c;
    })().then(resolve, reject);
  });
  try {
    return await withinPdfTimeLimit(drawing, 'to draw page ' + n, () => {
      if (task) task.cancel();
      abandonPdf(pdf);
    });
  } finally {
    open.closers.delete(closed);
  }
}

// The unturned sizes at PDF_RENDER_SCALE of the given pages of an open document, as a page's
// rendering has them: {n: [w, h]}. Pages outside the document are left out.
async function pdfPageSizes(pdf, numbers) {
  const sizes = {};
  const reading = (async () => {
    for (const n of numbers) {
      if (!(n >= 1 && n <= pdf.numPages)) continue;
      const viewport = (await pdf.getPage(n)).getViewport({ scale: PDF_RENDER_SCALE });
      sizes[n] = [Math.max(1, Math.round(viewport.width)), Math.max(1, Math.round(viewport.height))];
    }
    return sizes;
  })();
  return withinPdfTimeLimit(reading, 'to read its page sizes', () => abandonPdf(pdf));
}
