// Help: on the desktop the manual window, elsewhere the searchable help dialog inside the page,
// listing the entries of HELP (help-topics.js) as help-results.js searches and shows them.

// Where "Updates are not available in this copy" sends the user for the latest version.
const HELP_DOWNLOAD_PAGE = 'the ' + PRODUCT.vendor + ' download page';

function openHelp() {
  if (typeof window.zentrelOpenHelp === 'function') {
    window.zentrelOpenHelp();
    return;
  }
  openHelpInPage();
}

function openHelpInPage() {
  const modal = $('helpModal');
  const search = $('helpSearch');
  if (!modal || !search) return;
  modal.classList.add('show');
  search.value = '';
  renderHelp('');
  refreshHelpVersion();
  requestAnimationFrame(() => search.focus());
}

function refreshHelpVersion() {
  const canUpdate = typeof window.zentrelCheckForUpdate === 'function';
  const line = $('helpVerText');
  if (line) {
    line.textContent = PRODUCT.name + ' ' + PRODUCT.version + (canUpdate
      ? ' — updates are offered when you open the app, and never install without asking.'
      : ' — this is the browser version, which does not update itself.');
  }
  const button = $('btnCheckUpdate');
  if (button) {
    button.hidden = !(canUpdate || typeof window.zentrelHost !== 'undefined');
    button.disabled = false;
    button.textContent = 'Check for updates';
  }
}

async function checkUpdateFromHelp() {
  const button = $('btnCheckUpdate');
  if (!button || button.disabled) return;
  $('helpModal')?.classList.remove('show');
  button.disabled = true;
  button.textContent = 'Checking…';
  try {
    if (typeof window.zentrelCheckForUpdate === 'function') {
      await window.zentrelCheckForUpdate();
    } else {
      await updatesUnavailable();
    }
  } catch (err) {
    toast('Could not check for updates just now: ' + ((err && err.message) || err), 6000);
  } finally {
    button.disabled = false;
    button.textContent = 'Check for updates';
  }
}

function wireHelp() {
  $('btnHelp')?.addEventListener('click', () => openHelp());
  $('helpClose')?.addEventListener('click', () => $('helpModal').classList.remove('show'));
  $('helpSearch')?.addEventListener('input', (e) => renderHelp(e.target.value));
  $('helpResults')?.addEventListener('scroll', (e) => noteHelpScroll(e.target), { passive: true });
  $('btnCheckUpdate')?.addEventListener('click', () => checkUpdateFromHelp());
}
