// The one place that decides what a paste means: a picture on the system clipboard always wins
// and is placed on the drawing; otherwise the page's own markup clipboard is pasted. The host's
// pastes are synthetic events, so nothing here asks whether an event is trusted.

function isTypingTarget(t) {
  if (!(t instanceof Element)) return false;
  return t.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(t.tagName);
}

// The web view fills either the files or the items, depending on the clipboard format it read.
function clipboardPicture(data) {
  if (!data) return null;
  const isPicture = (f) => f && (f.type || '').startsWith('image/');
  const file = [...(data.files || [])].find(isPicture);
  if (file) return file;
  for (const item of data.items || []) {
    if (item.kind !== 'file' || !(item.type || '').startsWith('image/')) continue;
    const f = item.getAsFile();
    if (f) return f;
  }
  return null;
}

async function placePastedPicture(picture) {
  const file = new File([picture], 'pasted-' + Date.now() + '.png', { type: picture.type });
  try {
    await placeImage(file, lastPastePoint?.x, lastPastePoint?.y);
  } catch (e) {
    console.error(e);
    toast(e && e.message ? e.message : String(e), 5000);
  }
}

function onWindowPaste(e) {
  // The editor handles its own pastes; the aim can only be tested on a document node, since a
  // paste may be aimed at the window itself when nothing holds the focus.
  if (editorOpen()) return;
  if (e.target instanceof Node && textEntry && textEntry.contains(e.target)) return;
  if (isTypingTarget(e.target)) return; // pasting into a field is typing
  const picture = clipboardPicture(e.clipboardData);
  if (picture) {
    e.preventDefault();
    placePastedPicture(picture);
  } else if (annClipboard.length && state.doc) {
    e.preventDefault();
    pasteAnnotations();
  }
}

function initWindowPaste() {
  window.addEventListener('paste', onWindowPaste);
}
