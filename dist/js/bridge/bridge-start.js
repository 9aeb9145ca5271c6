// The desktop bridge's start-up, run once after the page has started. Without the host's script
// object it does nothing and the page keeps its browser behaviour.

const UPDATE_CHECK_DELAY_MS = 4000;

function replaceBrowserBehaviours() {
  window.zentrelOpenHelp = hostOpenHelp;
  window.zentrelPathExists = hostPathExists;
  window.zentrelSaveTo = hostSaveTo;
  window.zentrelOpenPath = hostOpenPath;
  window.zentrelOpenDialog = hostOpenDialog;
  downloadBlob = hostDownloadBlob;
  // The list offers its entries only now that they can be opened by path.
  renderRecent();
}

// A failing step is logged; what follows it still runs.
async function bridgeStep(name, step) {
  try {
    await step();
  } catch (err) {
    console.warn('desktop start-up: ' + name + ' failed', err);
  }
}

const bridgePause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Files come in only after the tree stands; a second copy's file only after the start-up file.
async function startFilesAndUpdates() {
  await bridgeStep('file tree', startTree);
  await bridgeStep('start-up file', async () => openIncoming(await zentrelHost.invoke('take_startup_file')));
  await bridgeStep('second-copy files', () => {
    zentrelHost.listen('open-file', ({ payload }) => {
      openIncoming(payload).catch((err) => console.warn('a handed-over file did not open', err));
    });
  });
  await bridgePause(UPDATE_CHECK_DELAY_MS);
  await bridgeStep('update check', () => checkForUpdate(false));
}

function startBridge() {
  if (!onDesktop()) return;
  replaceBrowserBehaviours();
  // Each runs on its own; they interleave wherever one waits.
  bridgeStep('file drops', () => typeof zentrelHost.listen === 'function' && listenForSystemDrops());
  bridgeStep('close guard', installCloseGuard);
  bridgeStep('snip and grab', startSnipSide);
  startFilesAndUpdates();
}

startBridge();
