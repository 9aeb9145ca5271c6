// Counts and the comment schedule are questions asked of the marks on the drawing, never figures
// kept beside them, so they survive saving, reopening and undo.

// Page numbers that hold marks, ascending.
function pageNumbers() {
  return Object.keys(state.pages).map(Number).filter((n) => Array.isArray(state.pages[n])).sort((a, b) => a - b);
}

// Every mark of the given type with its page number, pages ascending, each in stacking order.
function marksOfType(type) {
  const found = [];
  for (const page of pageNumbers()) {
    for (const a of state.pages[page]) if (a && a.type === type) found.push({ a, page });
  }
  return found;
}

function countCat(a) {
  const cat = typeof a.cat === 'string' ? a.cat.trim() : '';
  return cat || 'Item';
}

function countMarks(cat) {
  return marksOfType('count').filter(({ a }) => countCat(a) === cat).map(({ a }) => a);
}

// A category keeps the colour of its first mark, whatever the swatch says now.
function countColourFor(cat) {
  const first = countMarks(cat)[0];
  return first && first.color ? first.color : state.color;
}

// Numbering goes on from the highest number used, so deleting one never repeats a number.
function nextCountNum(cat) {
  const marks = countMarks(cat);
  if (!marks.length) {
    const box = $('countStart');
    const start = parseInt(box ? box.value : '', 10);
    return Number.isFinite(start) ? start : 1;
  }
  return Math.max(...marks.map((a) => Number(a.num) || 0)) + 1;
}

// [{cat, count, pages}], categories in the user's collation with numbers compared as numbers.
function countRows() {
  const byCat = new Map();
  for (const { a, page } of marksOfType('count')) {
    const cat = countCat(a);
    const row = byCat.get(cat) || { cat, count: 0, pages: new Set() };
    row.count++;
    row.pages.add(page);
    byCat.set(cat, row);
  }
  return [...byCat.values()]
    .sort((x, y) => naturalCompare(x.cat, y.cat))
    .map((r) => ({ cat: r.cat, count: r.count, pages: [...r.pages].sort((a, b) => a - b).join(', ') }));
}

function updateCountTally() {
  const el = $('countTally');
  if (!el) return;
  const cat = String(state.countCategory || '').trim() || 'Item';
  const row = countRows().find((r) => r.cat === cat);
  el.textContent = String(row ? row.count : 0);
}

// [{num, page, status, comment}] of every comment pin, by number; equal numbers keep page order.
function buildSchedule() {
  return marksOfType('pin')
    .map(({ a, page }) => ({ num: a.num, page, status: a.status || 'open', comment: a.comment || '' }))
    .sort((x, y) => (Number(x.num) || 0) - (Number(y.num) || 0));
}
