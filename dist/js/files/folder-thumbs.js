// PDF thumbnails of the file list, made one at a time so that a folder of many PDFs never opens them
// all at once; each PDF is closed as soon as its first page is drawn. They share one PDF worker, started
// as the panel opens so that a folder's first thumbnails do not wait for it, and ended once the queue
// is empty with the panel hidden.

const PDF_THUMB_WIDTH = 46;
// Files read ahead of the one being drawn: reading a file can take as long as drawing its first page.
const PDF_READ_AHEAD = 2;
// Requests {f, img, bytes} in order; a request leaves the queue once it is done.
const pdfThumbQueue = [];

function queuePdfThumb(f, img) {
  if (f.thumb) {
    img.src = f.thumb;
    return;
  }
  pdfThumbQueue.push({ f, img, bytes: null });
  readPdfsAhead();
  if (pdfThumbQueue.length === 1) runThumbQueue();
}

// A request whose list has been replaced meanwhile is passed over: nobody would see its thumbnail.
async function runThumbQueue() {
  while (pdfThumbQueue.length) {
    readPdfsAhead();
    const { f, img, bytes } = pdfThumbQueue[0];
    try {
      if (!f.thumb && img.isConnected) f.thumb = await pdfPageUrl(await bytes, PDF_THUMB_WIDTH, true);
      if (f.thumb) img.src = f.thumb;
    } catch (err) {
      console.warn(err);
      img.replaceWith(KIND_ICON.pdf);
    }
    pdfThumbQueue.shift();
  }
  if (!filePanelShown()) endSharedPdfWorker();
}

// Starts reading the first requests still wanted, the head included; a failed read is met when its
// turn comes.
function readPdfsAhead() {
  for (const request of pdfThumbQueue.slice(0, PDF_READ_AHEAD + 1)) {
    if (request.bytes || request.f.thumb || !request.img.isConnected) continue;
    request.bytes = itemFile(request.f).then(fileBytes);
    request.bytes.catch(() => {});
  }
}

function filePanelShown() {
  return Boolean($('sidebar')?.classList.contains('show'));
}

function thumbsOnPanelShown(shown) {
  if (shown) warmSharedPdfWorker();
  else if (!pdfThumbQueue.length) endSharedPdfWorker();
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// Page 1 of a PDF's bytes drawn `width` pixels wide on white, as a PNG data URL; `shared`: read in the
// kept PDF worker.
async function pdfPageUrl(bytes, width, shared = false) {
  const pdf = await openPdfBytes(bytes, { shared });
  try {
    return (await pdfPageBitmap(pdf, 1, width)).toDataURL('image/png');
  } finally {
    closePdf(pdf);
  }
}
