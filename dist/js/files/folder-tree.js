// The file panel's folder tree: its records, the selected folder and the rows of the tree. loadNode
// fills a folder; the browser reads it through its folder handle, the desktop bridge puts a form in
// its place that asks the host.

const KIND_ICON = { pdf: '📄', project: '✏️' };
const TREE_INDENT = 14;

let rootNode = null;
let selectedDir = null;
let folderFiles = [];
let folderSel = -1;
// Bumped by every selectDir, so that a folder which finishes loading after another was chosen does
// not take the list back.
let dirTurn = 0;
// Reads under way, so that a second click on a slow folder does not read it twice over.
const folderReads = new WeakMap();

// What the panel lists a file as, or null when it leaves the file out.
function fileKind(name) {
  const n = String(name).toLowerCase();
  if (PICTURE_FILE.test(n)) return 'image';
  if (n.endsWith('.pdf')) return 'pdf';
  if (PROJECT_NAME.test(n)) return 'project';
  return null;
}

// A folder of the tree, collapsed and not yet read. `path` is the desktop's, `handle` the browser's.
function makeFolderNode(name, path, handle, depth) {
  return { name, path, handle, depth, children: null, files: null, expanded: false, loaded: false };
}

// loadNode looked up at call time: the desktop bridge may have replaced it.
function readFolder(node) {
  if (node.loaded) return Promise.resolve();
  let read = folderReads.get(node);
  if (!read) {
    read = Promise.resolve().then(() => loadNode(node)).finally(() => folderReads.delete(node));
    folderReads.set(node, read);
  }
  return read;
}

async function selectDir(node) {
  const turn = ++dirTurn;
  await readFolder(node);
  if (turn !== dirTurn) return;
  selectedDir = node;
  node.expanded = true;
  folderFiles = node.files || [];
  folderSel = -1;
  renderTree();
  renderFileList();
  clearPreview();
}

async function toggleFolder(node) {
  if (node.expanded) {
    node.expanded = false;
  } else {
    await readFolder(node);
    node.expanded = true;
  }
  renderTree();
}

// A folder that has been read and holds no sub-folders has nothing to open.
function treeArrow(node) {
  if (node.loaded && !(node.children && node.children.length)) return '·';
  return node.expanded ? '▾' : '▸';
}

function dirRow(arrowText, label, depth, tooltip) {
  const row = document.createElement('div');
  row.className = 'dir-row';
  row.style.paddingLeft = (6 + TREE_INDENT * depth) + 'px';
  const arrow = document.createElement('span');
  arrow.className = 'dir-arrow';
  arrow.textContent = arrowText;
  const name = document.createElement('span');
  name.className = 'dir-name';
  name.textContent = label;
  name.title = tooltip;
  row.append(arrow, name);
  return row;
}

function folderRow(node) {
  const row = dirRow(treeArrow(node), '📁 ' + node.name, node.depth, node.name);
  row.classList.toggle('sel', node === selectedDir);
  row.firstChild.addEventListener('click', (e) => {
    e.stopPropagation();
    toggleFolder(node).catch((err) => console.warn(err));
  });
  row.addEventListener('click', () => selectDir(node).catch((err) => console.warn(err)));
  return row;
}

function renderTree() {
  const tree = $('dirTree');
  if (!tree) return;
  tree.replaceChildren();
  if (!rootNode) return;
  const rows = document.createDocumentFragment();
  const walk = (node) => {
    rows.append(folderRow(node));
    if (node.expanded && node.loaded) for (const child of node.children || []) walk(child);
  };
  walk(rootNode);
  tree.append(rows);
}
