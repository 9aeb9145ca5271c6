// Three small settings of the drawing tools: the stamp chooser (which stamp, and the name that
// signs it), ellipse shading and auto-measure of new dimensions.

const STAMP_NAME_KEY = 'annotName';
const AUTO_ON_TITLE = 'Auto-measure: ON — new dimensions read the real distance from the calibration. Click to turn off and type your own value on each new dimension instead.';
const AUTO_OFF_TITLE = 'Auto-measure: OFF — new dimensions open a text box to type your own value. Click to turn automatic measuring back on.';

function openStampChooser() {
  const modal = $('stampModal');
  if (!modal) return;
  const name = $('stampName');
  if (name) name.value = state.initials || '';
  modal.classList.add('show');
}

function chooseStamp(button) {
  $('stampModal')?.classList.remove('show');
  const name = $('stampName');
  state.initials = name ? name.value.trim() : state.initials;
  try { localStorage.setItem(STAMP_NAME_KEY, state.initials); } catch { /* storage off */ }
  const label = button.dataset.stamp;
  if (!label) return;
  state.stampPreset = { label, color: button.dataset.color };
  setTool('stamp');
  toast(`${label} armed — click the drawing to place it`);
}

const oneSelected = () => (state.multi.length > 1 ? null : state.selected);

function syncEllipseShadeBtn() {
  const b = $('btnEllipseShade');
  if (!b) return;
  const a = oneSelected();
  const on = a && a.type === 'ellipse' ? shapeStyle(a).fillOn : !!state.ellipseShade;
  if (b.classList.contains('on') !== on) b.classList.toggle('on', on);
}

function toggleEllipseShade() {
  const a = oneSelected();
  if (a && a.type === 'ellipse') {
    snapshot();
    const filled = shapeStyle(a).fillOn;
    if (filled) {
      a.fillOn = false;
      delete a.shade;
    } else {
      delete a.fillOn;
      a.shade = true;
    }
    state.ellipseShade = !filled;
    setDirty(true);
    drawAnnotations();
    toast(filled ? 'Shading removed' : 'Ellipse shaded');
  } else {
    state.ellipseShade = !state.ellipseShade;
    const on = state.ellipseShade;
    if (a) {
      toast(on
        ? `New ellipses will be shaded — the selected ${a.type} is unchanged. Select an ellipse to shade it.`
        : `New ellipses will be outline only — the selected ${a.type} is unchanged.`, 5000);
    } else {
      toast(on ? 'New ellipses will be shaded' : 'New ellipses will be outline only');
    }
  }
  syncEllipseShadeBtn();
}

function toggleAutoMeasure() {
  state.autoMeasure = !state.autoMeasure;
  const b = $('btnAutoDim');
  if (b) {
    b.classList.toggle('active', state.autoMeasure);
    b.title = state.autoMeasure ? AUTO_ON_TITLE : AUTO_OFF_TITLE;
  }
  toast(state.autoMeasure
    ? 'Auto-measure on — new dimensions read the calibrated distance'
    : 'Auto-measure off — type your own value on new dimensions');
}

function initToolToggles() {
  try {
    state.initials = (localStorage.getItem(STAMP_NAME_KEY) ?? localStorage.getItem('annotInitials') ?? '').trim();
  } catch { /* storage off: no name */ }
  $('btnStamp')?.addEventListener('click', openStampChooser);
  document.querySelectorAll('#stampModal [data-stamp]').forEach((b) => b.addEventListener('click', () => chooseStamp(b)));
  $('btnEllipseShade')?.addEventListener('click', toggleEllipseShade);
  $('btnAutoDim')?.addEventListener('click', toggleAutoMeasure);
}
