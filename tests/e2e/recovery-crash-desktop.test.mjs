// Crash recovery in the desktop program: every process of it is killed once the page's own check has
// stored the unsaved work; the next start on the same data folder offers it back and Restore brings
// back every mark.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tempHome, runHost } from './host-harness.mjs';

const home = tempHome();

const PAGE = `
async function until(check) {
  while (!(await check())) await new Promise((r) => setTimeout(r, 100));
}
function contents() {
  captureTab();
  return tabs.map((t) => ({ title: t.title, dirty: t.dirty, pages: JSON.stringify(t.data.pages) }));
}
`;

test('killed after a check, the program offers the work at the next start and Restore brings every mark back', { timeout: 240000 }, async () => {
  const drawn = await runHost({
    home,
    crash: true,
    script: PAGE + `afterLoad(async () => {
      await until(() => recoverState === 'ready');
      const sheet = document.createElement('canvas');
      sheet.width = 300;
      sheet.height = 200;
      sheet.getContext('2d').fillRect(10, 10, 50, 30);
      const png = await new Promise((r) => sheet.toBlob(r, 'image/png'));
      await maybeLoad(new File([png], 'photo.png', { type: 'image/png' }));
      pageAnns().push({ id: 'r1', type: 'rect', x1: 10, y1: 10, x2: 90, y2: 60, color: '#e53935', stroke: 4, layer: 'Markup' });
      setDirty(true);
      await newCanvas('a4');
      pageAnns().push({ id: 'a1', type: 'arrow', x1: 5, y1: 5, x2: 300, y2: 200, color: '#43a047', stroke: 4, layer: 'Markup' });
      setDirty(true);
      // The page's own timer runs the check.
      await until(async () => (await idbGet(RECOVER_KEY))?.tabs.length === 2);
      await save(contents());
    });`,
  });
  assert.equal(drawn.exit.signal, 'SIGKILL');
  assert.equal(drawn.value.length, 2);

  const back = await runHost({
    home,
    script: PAGE + `afterLoad(async () => {
      await until(() => document.querySelector('#askModal.show'));
      const offer = $('askHint').textContent;
      [...document.querySelectorAll('#askRow button')].find((b) => b.textContent === 'Restore').click();
      await until(() => tabs.length === 2 && state.doc && recoverState === 'ready');
      report({ offer, tabs: contents() });
    });`,
  });
  assert.match(back.value.offer, /2 drawings were open \(photo\.png, Canvas\.zentrel\)/);
  assert.deepEqual(back.value.tabs, drawn.value.map((t) => ({ ...t, dirty: true })));
  assert.deepEqual(back.log, { violations: [], errors: [] });
});
