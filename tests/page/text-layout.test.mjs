import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

// Lays out each mark against a stub surface whose every character is half the font size wide,
// so the figures below do not depend on installed fonts.
async function layouts(marks) {
  const page = await session.open();
  return page.evaluate((list) => {
    const stub = {
      font: '',
      stack: [],
      save() { this.stack.push(this.font); },
      restore() { this.font = this.stack.pop(); },
      measureText(t) { return { width: t.length * 0.5 * parseFloat(/([\d.]+)px/.exec(this.font)[1]) }; },
    };
    return list.map((a) => layoutText(stub, a));
  }, marks);
}

const run = (t, extra = {}) => [{ t, b: false, i: false, u: false, c: null, ...extra }];

test('wrapping starts only past twice the size; words are never broken; spaces never widen', async () => {
  // At size 24 each character is 12 wide: "aaaa" is 48.
  const [free, wrapped, longWord, trailing] = await layouts([
    { type: 'text', size: 24, w: 48, text: 'aaaa bbbb cccc' },
    { type: 'text', size: 24, w: 49, text: 'aaaa bbbb cccc' },
    { type: 'text', size: 24, w: 60, text: 'aaaaaaaaaa b' },
    { type: 'text', size: 24, text: 'ab   ' },
  ]);
  assert.deepEqual([free.w, free.h], [168, 30]);
  assert.deepEqual([wrapped.w, wrapped.h], [48, 90]);
  assert.deepEqual(wrapped.segs.filter((s) => s.t.trim()).map((s) => [s.t, s.x, s.y]),
    [['aaaa', 0, 0], ['bbbb', 0, 30], ['cccc', 0, 60]]);
  assert.deepEqual(longWord.segs.filter((s) => s.t.trim()).map((s) => [s.t, s.x, s.y]), [['aaaaaaaaaa', 0, 0], ['b', 0, 30]],
    'the long word overflows alone');
  assert.equal(longWord.w, 120);
  assert.equal(trailing.w, 24);
});

test('superscripts, subscripts, fractions and underlines sit where the worked examples put them', async () => {
  const [sup, sub, frac, underSup] = await layouts([
    { type: 'text', size: 50, rich: [[...run('m'), ...run('2', { v: 'sup' })]] },
    { type: 'text', size: 50, rich: [[...run('H'), ...run('2', { v: 'sub' })]] },
    { type: 'text', size: 40, rich: [[{ fn: '3', fd: '4', b: false, i: false, u: false, c: '#1e88e5' }]] },
    { type: 'text', size: 50, rich: [run('2', { v: 'sup', u: true })] },
  ]);
  const two = sup.segs[1];
  assert.equal(two.sz, 31);
  assert.ok(Math.abs(two.y + 3) < 1e-9, 'three units above the line top');
  assert.match(two.font, /^31px Aptos/);
  assert.ok(Math.abs(sub.segs[1].y - 24) < 1e-9);

  assert.deepEqual(frac.segs.map((s) => [s.t, s.sz, s.c]), [['3', 22, '#1e88e5'], ['4', 22, '#1e88e5']]);
  assert.match(frac.segs[0].font, /^600 22px/);
  const bar = frac.rules[0];
  assert.ok(Math.abs(bar.y1 - 24) < 1e-9 && Math.abs(bar.lw - 40 / 22) < 1e-9);
  // Width: the wider number (11) plus 0.16 × size; numbers centred in it.
  assert.ok(Math.abs(frac.w - (11 + 6.4)) < 1e-9);
  assert.ok(Math.abs(frac.segs[0].x - 3.2) < 1e-9);

  const u = underSup.rules[0];
  assert.ok(Math.abs(u.y1 - (-3 + 1.06 * 31)) < 1e-9, 'underline 1.06 × its own size below its own top');
  assert.ok(Math.abs(u.lw - 31 / 14) < 1e-9);
});

test('bullets take a hanging indent; leading spaces count only without wrapping; empty text takes a line', async () => {
  const [dash, dot, hyphenWord, wrappedSpaces, freeSpaces, longBullet, empty] = await layouts([
    { type: 'text', size: 20, text: '- item' },
    { type: 'text', size: 20, text: '• item' },
    { type: 'text', size: 20, text: '-item' },
    { type: 'text', size: 20, w: 100, text: '  word' },
    { type: 'text', size: 20, text: '  word' },
    { type: 'text', size: 20, w: 100, text: '* one two three' },
    { type: 'text', size: 30, text: '' },
  ]);
  // The bullet piece "•  " is 3 characters: 30 wide at size 20.
  for (const l of [dash, dot]) assert.deepEqual(l.segs.map((s) => [s.t, s.x]), [['•  ', 0], ['item', 30]]);
  assert.deepEqual(hyphenWord.segs.map((s) => s.t), ['-item']);
  assert.deepEqual(wrappedSpaces.segs.map((s) => [s.t, s.x]), [['word', 0]]);
  assert.deepEqual(freeSpaces.segs.map((s) => [s.t, s.x]), [['  ', 0], ['word', 20]]);
  assert.deepEqual(longBullet.segs.filter((s) => s.t.trim()).map((s) => [s.t, s.x, s.y]),
    [['•  ', 0, 0], ['one', 30, 0], ['two', 70, 0], ['three', 30, 25]]);
  assert.deepEqual([empty.w, empty.h], [0, 37.5]);
});

// Screen layouts are kept by what the layout reads from the mark: marks that differ in one such
// field, laid out one after another, must each get their own, as a fresh layout gives them.
test('kept screen layouts are never served to a mark that lays out differently', async () => {
  const page = await session.open();
  const stale = await page.evaluate(() => {
    const base = { type: 'text', size: 30, w: 200, text: 'Check the fixing at this junction' };
    const frac = (extra) => [[{ t: 'x ' }, { i: false, ...extra }]];
    const variants = [
      base, { ...base, text: 'Check the fixing' }, { ...base, size: 31 }, { ...base, size: '30' }, { ...base, size: undefined },
      { ...base, size: NaN }, { ...base, w: 400 }, { ...base, w: undefined }, { ...base, bold: true }, { ...base, italic: true },
      { ...base, underline: true }, { ...base, type: 'pin', comment: 'Other words' }, { ...base, type: 'pin' },
      { ...base, rich: [[{ t: 'Check the', b: true }, { t: ' fixing', c: '#ff0000' }]] },
      { ...base, rich: frac({ fn: 3, fd: 4 }) }, { ...base, rich: frac({ fn: undefined, fd: 4 }) }, { ...base, rich: frac({ fd: 4 }) },
      { ...base, rich: frac({ fn: null, fd: 4 }) }, { ...base, text: '\0u' }, { ...base, text: undefined },
      { ...base, rich: [[{ t: 'a' }, { t: undefined }]] }, { ...base, rich: [[{ t: 'a' }, { t: '\0u' }]] },
    ];
    const fresh = document.createElement('canvas').getContext('2d');
    const widthsLike = (ctx, a) => JSON.stringify(layoutText(ctx, a));
    startMarksPass();
    const out = [];
    for (let round = 0; round < 2; round++) {
      variants.forEach((a, i) => {
        // The same widths as the screen's: measured on a context of the same fonts, not kept.
        if (widthsLike(annoCtx, a) !== widthsLike(fresh, a)) out.push(i);
      });
    }
    return out;
  });
  assert.deepEqual(stale, []);
});
