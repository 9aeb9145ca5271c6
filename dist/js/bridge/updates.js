// Updates on the desktop: the host's updater is asked for a newer version; it installs only when the
// user says so and nothing is unsaved, then the program restarts. The check at start-up speaks only
// when there is an update to offer.

function hostUpdater() {
  const updater = onDesktop() ? zentrelHost.updater : null;
  return updater && typeof updater.check === 'function' ? updater : null;
}

function updatesUnavailable() {
  return askChoice('Updates are not available in this copy',
    'This copy cannot check for updates by itself. Download the latest version from ' + HELP_DOWNLOAD_PAGE +
    ' and install it over this one; your files are kept.',
    [{ key: 'ok', label: 'OK', kind: 'ok' }]);
}

// Answers whether the user chose to install. The version and notes come from the network: they
// reach the dialog as text.
async function askToInstall(offer) {
  const version = String(offer.version ?? '');
  const notes = String(offer.notes ?? '').trim();
  const unsaved = anyDirty() !== false;
  const buttons = [{ key: 'later', label: 'Not now' }];
  if (!unsaved) buttons.push({ key: 'install', label: 'Install now', kind: 'ok' });
  const text = (notes ? notes + ' ' : '') + 'The update installs and then restarts ' + PRODUCT.name + '.' +
    (unsaved ? ' You have unsaved changes - save them first.' : '');
  try {
    return (await askChoice('Update to ' + PRODUCT.name + ' ' + version + '?', text, buttons)) === 'install';
  } catch (err) {
    console.warn('the update question failed', err);
    return false;
  }
}

async function installUpdate(updater) {
  toast('Downloading the update…', 8000);
  try {
    await updater.install();
    const proc = zentrelHost.process;
    if (proc && typeof proc.relaunch === 'function') await proc.relaunch();
  } catch (err) {
    console.warn('the update failed', err);
    toast('The update could not be installed — download it from the website instead', 6000);
  }
}

// manual: the user asked, so every outcome is reported.
async function checkForUpdate(manual) {
  const updater = hostUpdater();
  if (!updater) {
    console.info('updates are not available in this copy');
    if (manual) await updatesUnavailable();
    return;
  }
  let offer;
  try {
    offer = await updater.check();
  } catch (err) {
    console.warn('the update check failed', err);
    if (manual) toast('Could not reach the update server: ' + errorText(err), 7000);
    return;
  }
  if (!offer || !offer.available) {
    if (manual) toast('You are on the latest version — ' + PRODUCT.version);
    return;
  }
  if (!(await askToInstall(offer))) return;
  // Work may have changed while the question was open.
  if (anyDirty() !== false) {
    toast('Save your work, then run the update again', 5000);
    return;
  }
  await installUpdate(updater);
}

if (onDesktop()) window.zentrelCheckForUpdate = () => checkForUpdate(true);
