// The in-page help's search and result list. Each entry's lower-cased texts and its card are made once
// and kept, so a keystroke filters and reorders rather than rebuilding the list, and highlights only the
// cards that can be in view; the others are highlighted as scrolling brings them near.

// A card's height in the list, estimated on the short side so that the estimate never leaves a shown
// card out: pixels around each card and per paragraph, per line, and characters a line at the widest.
const HELP_CARD_PX = 30;
const HELP_PARA_PX = 6;
const HELP_LINE_PX = 20;
const HELP_LINE_CHARS = 150;
// The list is never taller than the help box; its height and scroll are not read while typing, since
// reading them would lay out the list in the middle of a keystroke.
const HELP_LIST_MAX_PX = 680;

// Per entry: its lower-cased texts, its card, and per paragraph whether the card shows marks in it.
// Keyed by the entry itself, so a table given new entries gets new records.
const helpKept = new WeakMap();
// How far the list was last scrolled, and what it lists.
let helpScrolled = 0;
let helpListed = { hits: [], words: [] };

function helpKeptFor(entry) {
  let kept = helpKept.get(entry);
  if (!kept) {
    const chip = entry.k || '';
    const paras = entry.b.map((p) => p.toLowerCase());
    kept = {
      all: [entry.t, entry.c, chip, ...entry.b].join(' ').toLowerCase(),
      title: entry.t.toLowerCase(),
      cat: entry.c.toLowerCase(),
      chip: chip.toLowerCase(),
      body: paras.join(' '),
      paras,
      card: null,
      shownFor: null,
      titleMarked: false,
      withCat: null,
      marked: [],
    };
    helpKept.set(entry, kept);
  }
  return kept;
}

function helpWords(text) {
  return String(text).trim().toLowerCase().split(/\s+/).filter(Boolean);
}

// How often `word` occurs in `text` without overlaps, counting no further than `cap`.
function countUpTo(text, word, cap) {
  let n = 0;
  for (let at = text.indexOf(word); at !== -1 && n < cap; at = text.indexOf(word, at + word.length)) n++;
  return n;
}

function helpScore(entry, words) {
  const kept = helpKeptFor(entry);
  let score = 0;
  for (const w of words) {
    if (kept.title.includes(w)) score += 100;
    if (kept.cat.includes(w)) score += 20;
    if (kept.chip.includes(w)) score += 10;
    score += countUpTo(kept.body, w, 5);
  }
  return score;
}

// The entries that hold every word, best first; equal scores keep table order.
function helpHits(words) {
  if (!words.length) return HELP.slice();
  const hits = HELP.filter((e) => {
    const all = helpKeptFor(e).all;
    return words.every((w) => all.includes(w));
  });
  const scores = new Map(hits.map((e) => [e, helpScore(e, words)]));
  return hits.sort((a, b) => scores.get(b) - scores.get(a));
}

// One pattern for all the texts of one search.
let helpLastPattern = { key: null, pattern: null };

function helpPattern(words) {
  const key = words.join(' ');
  if (helpLastPattern.key !== key) {
    const alternatives = words.map((w) => w.replace(/[.*+?^${}()|[\]\\/-]/g, '\\$&')).join('|');
    helpLastPattern = { key, pattern: new RegExp(alternatives, 'gi') };
  }
  return helpLastPattern.pattern;
}

// The text cut into plain and highlighted pieces: [{text, hit}]. Where two words could match at one
// place, the earlier word wins.
function hlText(text, words) {
  if (!words.length) return [{ text, hit: false }];
  const pattern = helpPattern(words);
  pattern.lastIndex = 0;
  const pieces = [];
  let from = 0;
  for (let m = pattern.exec(text); m; m = pattern.exec(text)) {
    if (m[0] === '') {
      pattern.lastIndex++;
      continue;
    }
    if (m.index > from) pieces.push({ text: text.slice(from, m.index), hit: false });
    pieces.push({ text: m[0], hit: true });
    from = m.index + m[0].length;
  }
  if (from < text.length) pieces.push({ text: text.slice(from), hit: false });
  return pieces;
}

// Replaces the element's content with the text, its matches marked.
function showHighlighted(el, text, words) {
  const pieces = hlText(text, words);
  el.replaceChildren(...pieces.map((piece) => {
    if (!piece.hit) return piece.text;
    const mark = document.createElement('mark');
    mark.textContent = piece.text;
    return mark;
  }));
}

function helpTextEl(tag, className, text) {
  const el = document.createElement(tag);
  el.className = className;
  el.textContent = text;
  return el;
}

function helpChip(text) {
  return helpTextEl('span', 'help-chip', text);
}

// The entry's card, made on first use as browsing shows it.
function helpCardFor(entry) {
  const kept = helpKeptFor(entry);
  if (!kept.card) {
    kept.card = document.createElement('div');
    kept.card.className = 'help-item';
    const head = document.createElement('div');
    head.className = 'help-title';
    // The title's runs sit in one element, so the row's gap falls only between the title and its chips.
    head.appendChild(document.createElement('span'));
    kept.card.appendChild(head);
    for (const para of entry.b) {
      const p = document.createElement('p');
      p.textContent = para;
      kept.card.appendChild(p);
    }
    kept.marked = entry.b.map(() => false);
    writeCard(entry, kept, []);
  }
  return kept.card;
}

// Makes the card show these words, unless it already does.
function highlightCard(entry, words) {
  const kept = helpKeptFor(entry);
  helpCardFor(entry);
  if (kept.shownFor !== words.join(' ')) writeCard(entry, kept, words);
}

// Writes only what changes: a title or paragraph is rewritten when it holds a word or shows marks, and
// the title also when the category chip comes or goes.
function writeCard(entry, kept, words) {
  kept.shownFor = words.join(' ');
  const head = kept.card.firstChild;
  const titleHit = words.some((w) => kept.title.includes(w));
  const withCat = words.length > 0;
  if (titleHit || kept.titleMarked || withCat !== kept.withCat) {
    const name = head.firstChild;
    showHighlighted(name, entry.t, titleHit ? words : []);
    head.replaceChildren(name);
    if (withCat) head.appendChild(helpChip(entry.c));
    if (entry.k) head.appendChild(helpChip(entry.k));
    kept.titleMarked = titleHit;
    kept.withCat = withCat;
  }
  kept.paras.forEach((lower, i) => {
    const hit = words.some((w) => lower.includes(w));
    if (!hit && !kept.marked[i]) return;
    showHighlighted(kept.card.children[i + 1], entry.b[i], hit ? words : []);
    kept.marked[i] = hit;
  });
}

// How many of the first cards can show above `bottom`, the lower edge of what the list shows.
function helpCardsInView(hits, bottom) {
  let n = 0;
  for (let top = 0; n < hits.length && top < bottom; n++) {
    top += HELP_CARD_PX;
    for (const para of hits[n].b) top += HELP_PARA_PX + HELP_LINE_PX * Math.ceil(para.length / HELP_LINE_CHARS);
  }
  return n;
}

// Puts the rows into the list in order, moving only what is out of place: typing on mostly narrows the
// hits and keeps their order.
function showRows(list, rows) {
  const wanted = new Set(rows);
  let at = list.firstChild;
  const dropUnwanted = () => {
    while (at && !wanted.has(at)) {
      const next = at.nextSibling;
      at.remove();
      at = next;
    }
  };
  for (const row of rows) {
    dropUnwanted();
    if (at === row) at = at.nextSibling;
    else list.insertBefore(row, at);
  }
  wanted.clear();
  dropUnwanted();
}

// Highlights the listed cards down to `reach` below the top of the view, scrolled to `scrolled`.
function highlightInView(scrolled, reach) {
  helpScrolled = scrolled;
  const { hits, words } = helpListed;
  const n = helpCardsInView(hits, scrolled + reach);
  for (let i = 0; i < n; i++) highlightCard(hits[i], words);
}

// A screen ahead, so that scrolling on meets highlighted cards.
function noteHelpScroll(list) {
  highlightInView(list.scrollTop, 2 * HELP_LIST_MAX_PX);
}

function renderHelp(text) {
  const list = $('helpResults');
  const foot = $('helpFoot');
  if (!list) return;
  const words = helpWords(text);
  const hits = helpHits(words);
  if (foot) {
    foot.textContent = words.length
      ? `${hits.length} of ${HELP.length} topics match “${String(text).trim()}”`
      : `${HELP.length} topics · type to search · Esc closes`;
  }
  helpListed = { hits, words };
  if (!hits.length) {
    list.replaceChildren(helpTextEl('div', 'help-none',
      'Nothing matched that. Try a simpler word — for example “pin”, “scale”, “PDF” or “rotate”.'));
    return;
  }
  const rows = [];
  let lastCat = null;
  for (const entry of hits) {
    if (!words.length && entry.c !== lastCat) rows.push(helpTextEl('div', 'help-cat', entry.c));
    lastCat = entry.c;
    rows.push(helpCardFor(entry));
  }
  highlightInView(helpScrolled, HELP_LIST_MAX_PX);
  showRows(list, rows);
}
