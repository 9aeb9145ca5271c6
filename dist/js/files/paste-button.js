// The Paste button opens a clipboard picture as a document of its own (Ctrl+V places it on the
// open drawing instead).

// Set once the browser refuses to read the clipboard; Ctrl+V still works then.
let clipboardReadDenied = false;

const askForCtrlV = () => toast('Press Ctrl+V to paste your image in', 4000);

async function pasteImage() {
  if (clipboardReadDenied) {
    askForCtrlV();
    return;
  }
  let items;
  try {
    items = await navigator.clipboard.read();
  } catch {
    clipboardReadDenied = true;
    askForCtrlV();
    return;
  }
  for (const item of items) {
    const type = item.types.find((t) => t.startsWith('image/'));
    if (!type) continue;
    const blob = await item.getType(type);
    await maybeLoad(new File([blob], 'pasted-' + Date.now() + '.png', { type }));
    return;
  }
  toast('No image on the clipboard');
}
