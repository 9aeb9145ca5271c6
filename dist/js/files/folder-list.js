// The file panel's list of the selected folder's files: thumbnails, made only once an item scrolls
// into view, the preview of the selected item, opening by double-click and dragging onto the drawing.
// Every file is read through itemFile, looked up at call time: the desktop bridge replaces it.

const FOLDER_ITEM_TYPE = 'text/x-annot-idx';
const PREVIEW_WIDTH = 220;
// Thumbnails start a little before their item scrolls into view.
const THUMB_MARGIN = '120px';

// Watches the thumbnail boxes of the list on screen; each box maps to its entry.
let thumbWatch = null;
const thumbEntries = new WeakMap();
// Bumped by every selection, so that a slow preview never replaces a newer one.
let previewTurn = 0;

function renderFileList() {
  const list = $('fileList');
  if (!list) return;
  thumbWatch?.disconnect();
  list.replaceChildren();
  if (!folderFiles.length) {
    const empty = document.createElement('div');
    empty.className = 'sb-empty';
    empty.textContent = 'No images, PDFs or projects in that folder.';
    list.append(empty);
    return;
  }
  thumbWatch = new IntersectionObserver(fillThumbsInView, { root: list, rootMargin: THUMB_MARGIN });
  const items = document.createDocumentFragment();
  folderFiles.forEach((f, i) => items.append(fileItem(f, i)));
  list.append(items);
}

function fileItem(f, i) {
  const item = document.createElement('div');
  item.className = 'file-item';
  item.draggable = true;
  item.dataset.idx = String(i);
  const thumb = document.createElement('div');
  thumb.className = 'fi-thumb';
  if (f.kind === 'project') {
    thumb.textContent = KIND_ICON.project;
  } else {
    thumbEntries.set(thumb, f);
    thumbWatch.observe(thumb);
  }
  const name = document.createElement('div');
  name.className = 'fi-name';
  name.textContent = f.name;
  name.title = f.name;
  item.append(thumb, name);
  item.addEventListener('click', () => selectFolderItem(i));
  item.addEventListener('dblclick', () => openFolderItem(i));
  item.addEventListener('dragstart', (e) => {
    e.dataTransfer.setData(FOLDER_ITEM_TYPE, String(i));
    e.dataTransfer.effectAllowed = 'copy';
  });
  return item;
}

function fillThumbsInView(seen, watch) {
  for (const s of seen) {
    if (!s.isIntersecting) continue;
    watch.unobserve(s.target);
    const f = thumbEntries.get(s.target);
    const img = document.createElement('img');
    img.alt = '';
    s.target.append(img);
    if (f.kind === 'pdf') queuePdfThumb(f, img);
    else itemFile(f).then((file) => showBlob(img, file), (err) => console.warn(err));
  }
}

// The object URL is released once the picture is decoded; the element keeps what it shows.
function showBlob(img, blob) {
  const url = URL.createObjectURL(blob);
  const release = () => URL.revokeObjectURL(url);
  img.addEventListener('load', release, { once: true });
  img.addEventListener('error', release, { once: true });
  img.src = url;
}

function clearPreview() {
  previewTurn++;
  $('sbPreviewImg')?.removeAttribute('src');
  const name = $('sbPreviewName');
  if (name) name.textContent = '';
}

async function selectFolderItem(i) {
  const f = folderFiles[i];
  if (!f) return;
  folderSel = i;
  for (const el of $('fileList').querySelectorAll('.file-item')) el.classList.toggle('sel', el.dataset.idx === String(i));
  clearPreview();
  const turn = previewTurn;
  $('sbPreviewName').textContent = f.name;
  if (f.kind === 'project') return;
  try {
    const file = await itemFile(f);
    const pdfPage = f.kind === 'pdf' ? await pdfPageUrl(await fileBytes(file), PREVIEW_WIDTH) : null;
    if (turn !== previewTurn) return;
    if (pdfPage) $('sbPreviewImg').src = pdfPage;
    else showBlob($('sbPreviewImg'), file);
  } catch (err) {
    console.warn(err);
    if (turn === previewTurn) clearPreview();
  }
}

// Opens in a new tab when a document is open; the path model comes with the file (zentrelPath).
async function openFolderItem(i) {
  const f = folderFiles[i];
  if (!f) return;
  let file;
  try {
    file = await itemFile(f);
  } catch (err) {
    console.warn(err);
    toast('Could not read that file');
    return;
  }
  await maybeLoad(file);
}

// A list item dropped on the window: added at the drop point, or opened, like any other file.
async function bringInFolderItem(i, e) {
  const f = folderFiles[i];
  if (!f) return;
  const at = dropPoint(e);
  try {
    await bringInFiles([await itemFile(f)], at ? at.x : null, at ? at.y : null);
  } catch (err) {
    console.warn(err);
    toast('Could not read that file');
  }
}
