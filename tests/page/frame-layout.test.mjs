import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

test('floating layers stack in their fixed order', async () => {
  const page = await session.open();
  const order = await page.evaluate(() => {
    // The colour picker's pop-up exists only once a picker is built; a bare one shows its layer.
    const picker = document.createElement('span');
    picker.className = 'cpick';
    picker.innerHTML = '<div class="pop" id="testPop"></div>';
    document.body.append(picker);
    const ids = ['snipHint', 'snipOverlay', 'testPop', 'askModal', 'fmtModal', 'aboutModal', 'helpModal',
      'scaleModal', 'detailsModal', 'stampModal', 'snipModal', 'layersPanel', 'comparePanel', 'toast', 'ctxMenu',
      'dragOverlay', 'symPop', 'miniBar', 'textEntry'];
    return Object.fromEntries(ids.map((id) => [id, getComputedStyle(document.getElementById(id)).zIndex]));
  });
  assert.deepEqual(order, {
    snipHint: '301', snipOverlay: '300', testPop: '160', askModal: '150', fmtModal: '100', aboutModal: '100',
    helpModal: '100', scaleModal: '100', detailsModal: '100', stampModal: '100', snipModal: '100',
    layersPanel: '90', comparePanel: '90', toast: '60', ctxMenu: '55', dragOverlay: '50', symPop: '22',
    miniBar: '21', textEntry: '20',
  });
});

test('with no document open a question shows over the start screen and a toast stays beneath a dialog', async () => {
  const page = await session.open();
  const hits = await page.evaluate(() => {
    const at = (el) => {
      const r = el.getBoundingClientRect();
      return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    };
    const ask = document.getElementById('askModal');
    document.getElementById('askTitle').textContent = 'Recover unsaved work?';
    ask.classList.add('show');
    const askOnTop = ask.contains(at(document.getElementById('askTitle')));
    ask.classList.remove('show');

    const about = document.getElementById('aboutModal');
    about.classList.add('show');
    toast('Saved');
    const strip = document.getElementById('toast');
    return { askOnTop, toastCovered: at(strip) === about };
  });
  assert.deepEqual(hits, { askOnTop: true, toastCovered: true });
});

test('the body never scrolls and the help button keeps to the right edge however the toolbar wraps', async () => {
  const page = await session.open({ viewport: { width: 1600, height: 900 } });
  for (const [width, height] of [[1600, 900], [1100, 700], [640, 480]]) {
    await page.setViewportSize({ width, height });
    const m = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const bar = document.getElementById('toolbar');
      const pad = parseFloat(getComputedStyle(bar).paddingRight);
      return {
        helpGap: Math.round(box('toolbar').right - pad - box('helpGroup').right),
        toolbarRows: new Set([...bar.children].filter((g) => g.checkVisibility()).map((g) => Math.round(g.offsetTop))).size,
        bodyScrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
        statusAtBottom: Math.round(box('statusbar').bottom) === innerHeight,
      };
    });
    assert.equal(m.helpGap, 0, `help button off the right edge at ${width} px`);
    assert.equal(m.bodyScrolls, false, `body scrolls at ${width} px`);
    assert.equal(m.statusAtBottom, true, `status bar not at the bottom at ${width} px`);
    if (width === 640) assert.ok(m.toolbarRows > 2, 'a narrow window wraps the toolbar');
  }
});
