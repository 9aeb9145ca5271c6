// The file panel on the desktop: a tree of the real file system, rooted at "This PC" (the user's
// folders and the volumes), read and opened through the host. Without the host nothing here
// changes the page.

const THIS_PC = 'This PC';

// The handle stands in for a browser folder handle, so that the refresh button reads the folder again.
function mkNode(name, path, depth) {
  return makeFolderNode(name, path, { values: true }, depth);
}

// The text of a host's refusal; an error of our own is no message for the user.
function hostErrorText(err, fallback) {
  if (typeof err === 'string') return err;
  return err instanceof Error && err.message ? err.message : fallback;
}

// The last component of a chosen folder's path, or the whole path when that leaves nothing ("/").
function folderLabel(path) {
  const trimmed = path.replace(/[\\/]+$/, '');
  return trimmed.slice(Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\')) + 1) || path;
}

async function hostOpenFolder() {
  let path;
  try {
    path = await zentrelHost.invoke('pick_folder', {});
  } catch (err) {
    toast(hostErrorText(err, 'Could not open the folder dialog'));
    return;
  }
  if (path === null || path === undefined) return;
  rootNode = mkNode(folderLabel(path), path, 0);
  rootNode.expanded = true;
  await selectDir(rootNode);
}

// The host sorts; its order is kept. A folder that cannot be listed counts as read, and empty.
async function hostLoadNode(node) {
  if (node.loaded) return;
  node.children = [];
  node.files = [];
  try {
    const listing = await zentrelHost.invoke('list_dir', { path: node.path ?? null });
    node.children = listing.dirs.map((d) => mkNode(d.name, d.path, node.depth + 1));
    node.files = listing.files.map((f) => ({ name: f.name, path: f.path, kind: f.kind }));
  } catch (err) {
    console.warn(err);
    toast(hostErrorText(err, 'That folder could not be opened.'));
  }
  node.loaded = true;
}

async function hostItemFile(f) {
  const opened = await zentrelHost.invoke('read_file', { path: f.path });
  const file = new File([b64ToBuf(opened.data_b64)], opened.name);
  file.zentrelPath = f.path;
  return file;
}

// Roots the tree at "This PC"; the folder button then jumps the tree to a folder.
async function startTree() {
  if (!window.zentrelHost) return;
  rootNode = mkNode(THIS_PC, null, 0);
  rootNode.expanded = true;
  await selectDir(rootNode);
  const button = $('btnFolder');
  if (!button) return;
  button.textContent = 'Go to folder…';
  button.title = 'Jump the tree straight to a folder';
}

if (window.zentrelHost && typeof zentrelHost.invoke === 'function') {
  openFolder = hostOpenFolder;
  loadNode = hostLoadNode;
  itemFile = hostItemFile;
}
