// Files dropped from other programs. The web view's own drop event carries no files from outside,
// so the host reports the drag instead: the dropped paths and the position in physical pixels of
// the window. Drags inside the page stay with the page's own handlers.

const SYSTEM_DRAG_SHOWS = ['drag-enter', 'drag-over'];

// The document point under a drop at physical window pixels, or null off the drawing.
function systemDropPoint(position) {
  if (!position || !Number.isFinite(position.x) || !Number.isFinite(position.y) || !S() || !S().doc) return null;
  const ratio = window.devicePixelRatio || 1;
  return dropPoint({ clientX: position.x / ratio, clientY: position.y / ratio });
}

// Unreadable paths are skipped.
async function readDroppedFiles(paths) {
  const files = [];
  for (const path of paths) {
    try {
      const opened = await zentrelHost.invoke('read_file', { path });
      files.push(b64ToFile(opened.data_b64, opened.name));
    } catch (err) {
      console.warn('a dropped file could not be read', path, err);
    }
  }
  return files;
}

async function takeSystemDrop(payload) {
  showDropOverlay(false);
  const paths = payload && Array.isArray(payload.paths) ? payload.paths : [];
  if (!paths.length) return;
  const files = await readDroppedFiles(paths);
  if (!files.length) {
    toast('Could not read that file');
    return;
  }
  const at = systemDropPoint(payload.position);
  const bringIn = () => window.zentrelBringInFiles(files, at ? at.x : null, at ? at.y : null);
  // Several files never name one document's place on disk.
  if (paths.length === 1) await openNotingPath(bringIn, paths[0]);
  else await bringIn();
}

function listenForSystemDrops() {
  for (const name of SYSTEM_DRAG_SHOWS) zentrelHost.listen(name, () => showDropOverlay(true));
  zentrelHost.listen('drag-leave', () => showDropOverlay(false));
  zentrelHost.listen('drag-drop', ({ payload }) => {
    takeSystemDrop(payload).catch((err) => console.warn('the drop was not taken in', err));
  });
}
