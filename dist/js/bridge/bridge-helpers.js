// What the desktop bridge shares: the page's script-level bindings reached by name, files between
// base64 and blobs, and where an opened document lives on disk.

// state and tabs are script-level bindings, not window properties, so they are reached by name.
function S() {
  return typeof state === 'undefined' ? null : state;
}

function TABS() {
  return typeof tabs === 'undefined' ? null : tabs;
}

function blobToB64(blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result || '');
      const comma = url.indexOf(',');
      resolve(comma < 0 ? '' : url.slice(comma + 1));
    };
    reader.onerror = () => reject(new Error('Could not read the file content.'));
    reader.readAsDataURL(blob);
  });
}

// No MIME type: the opening code routes a file by its name.
function b64ToFile(b64, name) {
  return new File([Uint8Array.fromBase64(b64)], name);
}

// Records where the current document lives, captures it into its tab and puts it first among the
// recent files.
function notePath(path, name) {
  const st = S();
  if (!path || !st || !st.doc) return;
  notePaths(st.doc, String(path));
  captureTab();
  rememberRecent(path, name || st.doc.name);
}

// Runs an open and notes `path` only when it produced a new current document: a file that failed to
// load, or a picture placed on the open drawing, leaves the drawing's paths as they were.
// Loads take turns; the two steps queued around this open's own load see exactly what it did, and
// no other load can run between them.
async function openNotingPath(open, path, name) {
  let before = null;
  inTurn(() => { before = S() && S().doc; });
  const opening = open();
  const noted = inTurn(() => {
    const after = S() && S().doc;
    if (after && after !== before) notePath(path, name);
  });
  await opening;
  await noted;
}
