// The file panel in the browser. The root folder comes from the browser's folder picker, whose handle
// is remembered for the next visit, or, where there is no picker, from the folder input, whose files
// are a snapshot that cannot be read again. The desktop bridge replaces openFolder, loadNode and
// itemFile with forms that ask the host.

const ROOT_HANDLE_KEY = 'rootHandle';
function byName(a, b) {
  return naturalCompare(a.name, b.name);
}

function useRootHandle(handle) {
  rootNode = makeFolderNode(handle.name, null, handle, 0);
  rootNode.expanded = true;
  return selectDir(rootNode);
}

async function openFolder() {
  if (typeof window.showDirectoryPicker !== 'function') {
    $('folderInput')?.click();
    return;
  }
  let handle;
  try {
    handle = await window.showDirectoryPicker();
  } catch (err) {
    if (err && err.name === 'AbortError') return;
    toast('Folder access failed: ' + ((err && err.message) || err));
    return;
  }
  try { await idbSet(ROOT_HANDLE_KEY, handle); } catch { /* remembering it is a convenience */ }
  await useRootHandle(handle);
}

function takeFolderInput(input) {
  const files = [...(input.files || [])];
  if (!files.length) return;
  rootNode = buildFlatTree(files);
  input.value = '';
  selectDir(rootNode);
}

// A folder that cannot be read to the end keeps what was read.
async function loadNode(node) {
  if (node.loaded) return;
  const children = [];
  const files = [];
  try {
    for await (const entry of node.handle.values()) {
      if (entry.kind === 'directory') {
        children.push(makeFolderNode(entry.name, null, entry, node.depth + 1));
        continue;
      }
      const kind = fileKind(entry.name);
      if (kind) files.push({ name: entry.name, handle: entry, kind });
    }
  } catch (err) {
    console.warn(err);
  }
  node.children = children.sort(byName);
  node.files = files.sort(byName);
  node.loaded = true;
}

async function itemFile(f) {
  const file = f.handle instanceof File ? f.handle : await f.handle.getFile();
  if (f.path) file.zentrelPath = f.path;
  return file;
}

function snapshotFolder(name, depth) {
  const node = makeFolderNode(name, null, undefined, depth);
  node.children = [];
  node.files = [];
  node.loaded = true;
  return node;
}

function sortFolder(node) {
  node.children.sort(byName);
  node.files.sort(byName);
  node.children.forEach(sortFolder);
}

// The tree of a folder input's files, each File its own handle; folders are keyed by their relative path.
function buildFlatTree(files) {
  const rootName = String(files[0]?.webkitRelativePath || '').split('/')[0];
  const root = snapshotFolder(rootName || 'Folder', 0);
  root.expanded = true;
  const folders = new Map([['', root]]);
  for (const file of files) {
    const parts = String(file.webkitRelativePath || file.name).split('/');
    let parent = root;
    let key = '';
    for (const segment of parts.slice(1, -1)) {
      key += '/' + segment;
      let folder = folders.get(key);
      if (!folder) {
        folder = snapshotFolder(segment, parent.depth + 1);
        parent.children.push(folder);
        folders.set(key, folder);
      }
      parent = folder;
    }
    const name = parts[parts.length - 1];
    const kind = fileKind(name);
    if (kind) parent.files.push({ name, handle: file, kind });
  }
  sortFolder(root);
  return root;
}

// Only a folder read through a handle can be read again; a snapshot cannot.
function refreshFolder() {
  const dir = selectedDir;
  if (dir && dir.handle && dir.handle.values) {
    dir.loaded = false;
    return selectDir(dir);
  }
  if (rootNode) toast('Re-open the folder to refresh (this browser keeps only a snapshot)');
}

async function reopenFolder(handle) {
  try {
    if (await handle.requestPermission({ mode: 'read' }) !== 'granted') {
      toast('Folder access was not granted');
      return;
    }
    await useRootHandle(handle);
  } catch (err) {
    console.warn(err);
    toast('Could not reopen the folder — use Open folder… instead');
  }
}

// The folder chosen on an earlier visit, offered as one row until a folder is open.
async function offerFolderReopen() {
  try {
    const handle = await idbGet(ROOT_HANDLE_KEY);
    if (!handle || typeof handle.requestPermission !== 'function' || rootNode) return;
    const row = dirRow('▸', '📁 ' + handle.name + ' — click to reopen', 0, handle.name);
    row.addEventListener('click', () => reopenFolder(handle));
    $('dirTree').replaceChildren(row);
  } catch { /* no row then */ }
}

function initFilePanel() {
  $('btnFolder')?.addEventListener('click', () => openFolder());
  $('btnSbRefresh')?.addEventListener('click', () => refreshFolder());
  const input = $('folderInput');
  input?.addEventListener('change', () => takeFolderInput(input));
  offerFolderReopen();
}
