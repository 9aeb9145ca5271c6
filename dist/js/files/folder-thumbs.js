// PDF thumbnails of the file list, made one at a time so that a folder of many PDFs never opens them
// all at once; each PDF is closed as soon as its first page is drawn. They share one PDF worker, which
// ends when the queue is empty.

const PDF_THUMB_WIDTH = 46;
// Requests {f, img} in order; a request leaves the queue once it is done.
const pdfThumbQueue = [];

function queuePdfThumb(f, img) {
  if (f.thumb) {
    img.src = f.thumb;
    return;
  }
  pdfThumbQueue.push({ f, img });
  if (pdfThumbQueue.length === 1) runThumbQueue();
}

// A request whose list has been replaced meanwhile is passed over: nobody would see its thumbnail.
async function runThumbQueue() {
  while (pdfThumbQueue.length) {
    const { f, img } = pdfThumbQueue[0];
    try {
      if (!f.thumb && img.isConnected) f.thumb = await pdfPageUrl(await itemFile(f), PDF_THUMB_WIDTH, true);
      if (f.thumb) img.src = f.thumb;
    } catch (err) {
      console.warn(err);
      img.replaceWith(KIND_ICON.pdf);
    }
    pdfThumbQueue.shift();
  }
  endSharedPdfWorker();
}

// Page 1 of a PDF file drawn `width` pixels wide on white, as a PNG data URL; `shared`: read in the
// kept PDF worker.
async function pdfPageUrl(file, width, shared = false) {
  const pdf = await openPdfBytes(new Uint8Array(await file.arrayBuffer()), { shared });
  try {
    return (await pdfPageBitmap(pdf, 1, width)).toDataURL('image/png');
  } finally {
    closePdf(pdf);
  }
}
