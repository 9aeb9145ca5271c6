// Files coming in: opened as documents (in a new tab when one is open) or added onto the open
// drawing. A project always opens: it is a drawing, not a picture of one.

const PLACE_STEP = 40;

function maybeLoad(file) {
  return inTurn(() => loadIntoTab(file));
}

async function loadIntoTab(file) {
  commitTextEntry();
  const before = activeTab;
  const liveDoc = state.doc;
  let added = false;
  if (state.doc) {
    captureTab();
    tabs.push(emptyTab());
    activeTab = tabs.length - 1;
    added = true;
  } else if (!tabs[activeTab]) {
    tabs.push(emptyTab());
    activeTab = tabs.length - 1;
    added = true;
  }
  switchingTab = true;
  try {
    await loadFileObj(file);
  } finally {
    switchingTab = false;
  }
  if (state.doc === liveDoc) {
    if (added) {
      tabs.splice(activeTab, 1);
      activeTab = before;
    }
    renderTabs();
    return;
  }
  if (file.zentrelPath) notePaths(state.doc, String(file.zentrelPath));
  captureTab();
  renderTabs();
}

// The first page of a PDF as a PNG file, with the PDF's page count.
async function pdfFirstPageAsFile(file) {
  await loadPdfReader();
  const pdf = await pdfjsLib.getDocument({ data: new Uint8Array(await file.arrayBuffer()), isEvalSupported: false }).promise;
  try {
    const sheet = await pdfPageBitmap(pdf, 1);
    const blob = await new Promise((resolve, reject) => {
      sheet.toBlob((b) => (b ? resolve(b) : reject(new Error('Could not encode the page'))), 'image/png');
    });
    const name = (file.name || 'page').replace(/\.pdf$/i, '') + '.png';
    return { file: new File([blob], name, { type: 'image/png' }), pages: pdf.numPages };
  } finally {
    pdf.destroy();
  }
}

async function bringInFiles(files, atX, atY) {
  const list = [...(files || [])].filter(Boolean);
  if (!list.length) return;
  if (isProjectFile(list[0]) || !state.doc) {
    await maybeLoad(list[0]);
    for (const f of list.slice(1)) await bringInFiles([f], null, null);
    return;
  }
  const at = Number.isFinite(atX) && Number.isFinite(atY);
  let placed = 0;
  let skipped = 0;
  let multiPage = false;
  for (const f of list) {
    if (isProjectFile(f) || !isPlaceable(f)) {
      skipped++;
      continue;
    }
    try {
      let picture = f;
      if (isPdfFile(f)) {
        const first = await pdfFirstPageAsFile(f);
        picture = first.file;
        if (first.pages > 1) multiPage = true;
      }
      const step = PLACE_STEP * placed;
      await placeImage(picture, at ? atX + step : null, at ? atY + step : null);
      placed++;
    } catch (err) {
      console.warn(err);
      skipped++;
    }
  }
  if (placed) {
    toast((placed === 1 ? 'Added to this drawing' : placed + ' added to this drawing')
      + (multiPage ? ' (page 1 of the PDF)' : '')
      + ' — Ctrl+Z undoes it, or use Open to open the file as its own drawing', 6000);
  } else if (skipped) {
    toast('That file cannot be added to a drawing — use Open to open it');
  }
}
