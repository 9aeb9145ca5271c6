// Handing a finished file to the user, and the names files are built from.
// The desktop bridge replaces downloadBlob with a Save As dialog that answers the saved path or
// false; callers look it up at call time. The browser form answers nothing.

// A document's name without its last extension ("plan.pdf" → "plan"); the open one unless told.
function baseName(doc = state.doc) {
  const name = String(doc.name);
  const dot = name.lastIndexOf('.');
  return dot < 0 ? name : name.slice(0, dot);
}

// The drawing details' title, else the document's base name, else "Drawing".
function docTitle() {
  const info = state.doc && state.doc.info;
  const title = info && typeof info.title === 'string' ? info.title.trim() : '';
  if (title) return title;
  return state.doc ? baseName() : 'Drawing';
}

// Browser form: a download through a temporary link. The URL outlives the click by a moment because
// the browser reads it asynchronously; each call has its own link and URL.
function downloadBlob(blob, filename) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = filename;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  setTimeout(() => {
    URL.revokeObjectURL(url);
    link.remove();
  }, 500);
}
