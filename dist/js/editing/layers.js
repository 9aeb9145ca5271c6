// The layers panel: which layer new marks go on, and which layers are shown. Names come from files
// and from people, so they reach the page as text only.

function toggleFloatPanel(id, other) {
  $(other)?.classList.remove('show');
  return $(id)?.classList.toggle('show');
}

// Hidden marks can be neither seen nor hit, so they leave the selection with their layer.
function dropHiddenFromSelection() {
  if (state.selected && !layerVisible(state.selected)) state.selected = null;
  if (state.multi.length) {
    const shown = state.multi.filter(layerVisible);
    state.multi = shown.length > 1 ? shown : [];
    if (shown.length === 1 && !state.selected) state.selected = shown[0];
  }
  updateUndoButtons();
  syncTextButtons();
}

function layerPanelRow(layer) {
  const row = document.createElement('div');
  row.className = 'layer-row';
  const active = document.createElement('input');
  active.type = 'radio';
  active.name = 'activeLayer';
  active.checked = layer.name === state.activeLayer;
  active.title = 'Draw on this layer';
  active.addEventListener('change', () => { if (active.checked) state.activeLayer = layer.name; });
  const shown = document.createElement('input');
  shown.type = 'checkbox';
  shown.checked = !!layer.visible;
  shown.title = 'Show / hide this layer';
  shown.addEventListener('change', () => {
    layer.visible = shown.checked;
    if (!layer.visible) dropHiddenFromSelection();
    drawAnnotations();
  });
  const name = document.createElement('span');
  name.className = 'lname';
  name.textContent = layer.name;
  name.title = layer.name;
  row.append(active, shown, name);
  return row;
}

function renderLayers() {
  const rows = $('layerRows');
  if (rows) rows.replaceChildren(...state.layers.map(layerPanelRow));
}

async function addLayer() {
  const answer = await askText('New layer', 'Name it after a reviewer or a discipline — e.g. Structural, or J. Smith.');
  const name = answer == null ? '' : answer.trim();
  if (!name) return;
  if (state.layers.some((l) => l.name === name)) {
    toast('A layer with that name already exists');
    return;
  }
  state.layers.push({ name, visible: true });
  state.activeLayer = name;
  renderLayers();
  setDirty(true);
}

function initLayers() {
  $('btnLayers')?.addEventListener('click', () => {
    toggleFloatPanel('layersPanel', 'comparePanel');
    renderLayers();
  });
  $('btnAddLayer')?.addEventListener('click', addLayer);
}
