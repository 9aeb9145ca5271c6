// The Snip dialog behind the toolbar's Snip button. In the browser it offers the region snip and the
// Windows snip hint; on the desktop (the bridge defines zentrelSetGrabKey) the window grab and the
// choice of the snip key, whose state the host reports on every opening.

const SNIP_CAPTION = 'Drag a box over any part of the screen';

const showIf = (el, on) => { if (el) el.style.display = on ? '' : 'none'; };

function showKeyNote(problem) {
  const note = $('snipKeyNote');
  if (!note) return;
  note.textContent = problem || '';
  showIf(note, !!problem);
}

// The cap button names the key in force: `spec` when given, else the user's chosen key.
function grabLabel(spec) {
  const key = spec === undefined ? window.zentrelGrabKey() : spec;
  const row = key ? window.zentrelGrabKeys.find(([s]) => s === key) : null;
  $('snipCap').textContent = row ? `${SNIP_CAPTION}  (${row[1]})` : SNIP_CAPTION;
}

async function onSnipKeyChange() {
  const select = $('snipKey');
  const spec = select.value;
  const label = select.selectedOptions[0]?.textContent || '';
  const { active, problem } = await window.zentrelSetGrabKey(spec);
  showKeyNote(problem);
  if (!problem) toast(spec ? 'Snip key is now ' + label : 'The snip key is switched off');
  grabLabel(active);
}

function snipSetup() {
  const desktop = typeof window.zentrelSetGrabKey === 'function';
  showIf($('snipGrab'), desktop);
  showIf($('snipKeyRow'), desktop);
  showIf($('snipWin'), !desktop);
  showKeyNote('');
  if (!desktop) return;
  const select = $('snipKey');
  if (!select.options.length) {
    for (const [spec, label] of window.zentrelGrabKeys) select.add(new Option(label, spec));
    select.addEventListener('change', onSnipKeyChange);
  }
  select.value = window.zentrelGrabKey();
  grabLabel();
  window.zentrelGrabKeyState().then(({ active, problem }) => {
    if (active) select.value = active;
    showKeyNote(problem);
    grabLabel(active);
  });
}

function windowsSnip() {
  toast('Press Win+Shift+S and drag your box — then press Ctrl+V here to bring it in', 6000);
}

// Every action is looked up when chosen: the desktop bridge replaces startSnip.
const SNIP_CHOICES = {
  cap: () => startSnip(),
  win: () => windowsSnip(),
  grab: () => { if (typeof window.zentrelGrabWindowNow === 'function') window.zentrelGrabWindowNow(); },
};

function wireSnip() {
  const modal = $('snipModal');
  $('btnSnip')?.addEventListener('click', () => {
    snipSetup();
    modal?.classList.add('show');
  });
  for (const button of document.querySelectorAll('#snipModal [data-snip]')) {
    button.addEventListener('click', () => {
      modal.classList.remove('show');
      SNIP_CHOICES[button.dataset.snip]?.();
    });
  }
  wireSnipOverlay();
}
