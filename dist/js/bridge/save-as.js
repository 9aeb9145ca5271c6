// Saving through the host: the native Save As dialog behind downloadBlob, quiet writes to a known
// path, and the existence test that guards a derived project path.

const FILTERS = {
  zentrel: { label: 'Zentrel Markup project', extensions: ['zentrel'] },
  png: { label: 'PNG image', extensions: ['png'] },
  jpg: { label: 'JPEG image', extensions: ['jpg', 'jpeg'] },
  jpeg: { label: 'JPEG image', extensions: ['jpg', 'jpeg'] },
  pdf: { label: 'PDF document', extensions: ['pdf'] },
  txt: { label: 'Text file', extensions: ['txt'] },
  json: { label: 'Zentrel Markup project', extensions: ['zentrel', 'json'] },
};

// The one filter offered for a file name, chosen by its extension.
function saveFilterFor(filename) {
  const name = String(filename);
  const dot = name.lastIndexOf('.');
  const ext = dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  // Own keys only: "plan.constructor" must not find the object's prototype.
  if (Object.hasOwn(FILTERS, ext)) return FILTERS[ext];
  return { label: 'File', extensions: [ext || '*'] };
}

// Answers the saved path, or false when the user cancelled or the save failed, so that a caller
// clears its unsaved mark only after a save that happened.
async function hostDownloadBlob(blob, filename) {
  try {
    const dataB64 = await blobToB64(blob);
    const filter = saveFilterFor(filename);
    const path = await zentrelHost.invoke('save_as', {
      defaultName: filename, filterName: filter.label, extensions: filter.extensions, dataB64,
    });
    if (path == null) {
      toast('Save cancelled');
      return false;
    }
    toast('Saved to ' + path);
    return path;
  } catch (err) {
    toast('Could not save: ' + errorText(err));
    return false;
  }
}

// Errors reach the caller, which offers Save As instead.
async function hostSaveTo(path, blob) {
  return zentrelHost.invoke('save_to_path', { path, dataB64: await blobToB64(blob) });
}

// A failed test counts as no file there, so that it never blocks a save.
async function hostPathExists(path) {
  try {
    return (await zentrelHost.invoke('path_exists', { path })) === true;
  } catch {
    return false;
  }
}
