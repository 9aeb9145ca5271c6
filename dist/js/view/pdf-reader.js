// The PDF reader (pdf.js and its worker code, which runs in the page) is 1.4 MB of script: loading
// it when the first PDF opens keeps it out of the page's start-up.

const PDF_READER_FILES = ['vendor/pdf.min.js', 'vendor/pdf.worker.min.js'];
// Script path → promise of its load; a failed load is forgotten so that the next PDF tries again.
const pdfReaderScripts = new Map();

function loadPdfScript(src) {
  if (!pdfReaderScripts.has(src)) {
    pdfReaderScripts.set(src, new Promise((resolve, reject) => {
      const script = document.createElement('script');
      // Inserted scripts run as soon as they arrive unless told otherwise; keep the library first.
      script.async = false;
      script.src = src;
      script.onload = () => resolve();
      script.onerror = () => {
        script.remove();
        pdfReaderScripts.delete(src);
        reject(new Error('The PDF reader could not be loaded (' + src + ')'));
      };
      document.head.appendChild(script);
    }));
  }
  return pdfReaderScripts.get(src);
}

// Resolves once pdfjsLib and its worker code are ready.
function loadPdfReader() {
  return Promise.all(PDF_READER_FILES.map(loadPdfScript));
}
