// Where a document's project belongs. The drawing a document was opened from (srcPath) is never
// written; Save writes the project (path), which sits beside the drawing under the same name.

const PICTURE_FILE = /\.(png|jpe?g|gif|bmp|webp)$/;

// "C:\plans\a.pdf" → "C:\plans\a.zentrel"; a project path is its own; "C:\v1.2\plan" → "C:\v1.2\plan.zentrel".
function projectPathFor(src) {
  if (!src) return null;
  const s = String(src);
  if (PROJECT_NAME.test(s)) return s;
  return s.replace(/\.[^./\\]*$/, '') + '.zentrel';
}

// Notes where an opened file came from; only a project opened in place is its own confirmed path.
function notePaths(doc, src) {
  doc.srcPath = src;
  doc.path = projectPathFor(src);
  doc.pathConfirmed = doc.path.toLowerCase() === src.toLowerCase();
}

function isProjectFile(f) {
  return PROJECT_NAME.test(String((f && f.name) || '').toLowerCase());
}

function isPdfFile(f) {
  return f.type === 'application/pdf' || String(f.name || '').toLowerCase().endsWith('.pdf');
}

function isPlaceable(f) {
  const type = f.type || '';
  return type.startsWith('image/') || PICTURE_FILE.test(String(f.name || '').toLowerCase()) || isPdfFile(f);
}
