// Opening files through the host: by path, from the native Open dialog, handed over at start or by
// a second copy of the program; and the manual window.

const OPEN_FILTER = {
  filterName: 'Drawings, PDFs and projects',
  extensions: ['zentrel', 'json', 'pdf', 'png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp'],
};

// Errors reach the caller (the recent list says the file has moved).
async function hostOpenPath(path) {
  const opened = await zentrelHost.invoke('read_file', { path });
  await openNotingPath(() => maybeLoad(b64ToFile(opened.data_b64, opened.name)), path, opened.name);
}

async function hostOpenDialog() {
  let path;
  try {
    path = await zentrelHost.invoke('pick_file', OPEN_FILTER);
  } catch (err) {
    console.warn('the Open dialog failed', err);
    toast('Could not open the file picker');
    return;
  }
  if (path == null) return;
  try {
    await hostOpenPath(path);
  } catch (err) {
    console.warn('the chosen file did not open', err);
    toast('Could not open that file');
  }
}

// A file from take_startup_file or the "open-file" event: {name, path, data_b64}, or null.
async function openIncoming(file) {
  if (!file) return;
  await openNotingPath(() => maybeLoad(b64ToFile(file.data_b64, file.name)), file.path, file.name);
}

async function hostOpenHelp() {
  try {
    await zentrelHost.invoke('open_help');
    return true;
  } catch (err) {
    toast(errorText(err), 6000);
    return false;
  }
}
