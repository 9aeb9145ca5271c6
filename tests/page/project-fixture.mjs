// Shared set-up for the project-file tests: a live document without opening a drawing, a desktop
// stand-in that records what a save writes, and the answers given through the page's dialogs.

export const RECORD_KEYS = ['app', 'version', 'savedAt', 'product', 'productVersion', 'name', 'kind', 'mime',
  'data', 'rotation', 'canvasW', 'canvasH', 'sheetGrow', 'assets', 'calib', 'info', 'layers', 'activeLayer', 'pages'];

// A blank sheet with three marks, a picture used twice and one left over from a deleted mark.
export async function useBlankSheet(page, doc = {}) {
  await page.evaluate((over) => {
    state.doc = Object.assign({ kind: 'canvas', name: 'Canvas.zentrel', mime: 'image/png', b64: null, numPages: 1,
      page: 1, rotation: 0, canvasW: 800, canvasH: 600, sheetGrow: 1 }, over);
    state.assets = {
      asGone: { mime: 'image/png', b64: 'R09ORQ==' },
      asKept: { mime: 'image/png', b64: 'S0VQVA==' },
    };
    state.pages = {
      2: [{ id: 'b', type: 'image', x1: 0, y1: 0, x2: 5, y2: 5, assetId: 'asKept', color: '#000000', stroke: 1 }],
      1: [
        { id: 'a', type: 'pin', x: 10, y: 20, num: 1, comment: 'Check', status: 'open', color: '#e53935', stroke: 2 },
        { id: 'c', type: 'image', x1: 1, y1: 1, x2: 9, y2: 9, assetId: 'asKept', color: '#000000', stroke: 1 },
      ],
    };
    state.layers = [{ name: 'Markup', visible: true }];
    state.activeLayer = 'Markup';
    setDirty(true);
  }, doc);
}

// Stands in for the desktop bridge: records quiet writes and Save As calls, answers path tests.
export async function useDesktop(page, { existing = [], saveAs = [] } = {}) {
  await page.evaluate(({ existing, saveAs }) => {
    window.zentrelHost = { invoke: async () => null };
    window.log = { started: 0, writes: [], saveAs: [], recent: [] };
    window.failWrite = null;
    window.holdWrite = null;
    window.zentrelSaveTo = async (path, blob) => {
      log.started++;
      if (window.holdWrite) await window.holdWrite;
      if (window.failWrite) throw window.failWrite;
      log.writes.push([path, JSON.parse(await blob.text())]);
      return path;
    };
    window.zentrelPathExists = async (path) => existing.includes(path);
    window.downloadBlob = async (blob, name) => {
      log.saveAs.push(name);
      return saveAs.shift();
    };
    window.rememberRecent = (path, name) => log.recent.push([path, name]);
  }, { existing, saveAs });
  await collectMessages(page);
}

// Answers the page's dialog that is showing (or will show) with a button or a typed text.
export async function answerDialog(page, { text, button }) {
  await page.locator('#askModal.show').waitFor();
  if (text !== undefined) await page.fill('#askInput', text);
  await page.locator('#askRow button', { hasText: button }).click();
}

// Opens a file the way the Open button does: the browser's file chooser hands a File to the page,
// which gives it to loadFileObj. A chooser of the test's own keeps the test independent of how the
// toolbar is wired.
export async function openProjectFile(page, name, bytes) {
  await page.evaluate(() => {
    if (document.getElementById('testChooser')) return;
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'testChooser';
    input.hidden = true;
    document.body.append(input);
  });
  await page.setInputFiles('#testChooser', { name, mimeType: '', buffer: Buffer.from(bytes) });
  await page.evaluate(() => loadFileObj(document.getElementById('testChooser').files[0]));
}

// Saves in the browser build and reads back the downloaded record.
export async function saveByDownload(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.evaluate(() => saveProject())]);
  const chunks = [];
  for await (const c of await download.createReadStream()) chunks.push(c);
  return JSON.parse(Buffer.concat(chunks).toString('utf8'));
}

// Collects the page's messages in window.messages as [text, time shown (0: the default)].
export async function collectMessages(page) {
  await page.evaluate(() => {
    window.messages = [];
    const show = window.plainToast || (window.plainToast = toast);
    window.toast = (msg, ms) => {
      window.messages.push([msg, ms || 0]);
      show(msg, ms);
    };
  });
}
