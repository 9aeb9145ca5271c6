// Help: on the desktop the manual window, elsewhere the searchable help dialog inside the page,
// listing the entries of HELP (help-topics.js).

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
  const title = entry.t.toLowerCase();
  const cat = entry.c.toLowerCase();
  const chip = (entry.k || '').toLowerCase();
  const body = entry.b.join(' ').toLowerCase();
  let score = 0;
  for (const w of words) {
    if (title.includes(w)) score += 100;
    if (cat.includes(w)) score += 20;
    if (chip.includes(w)) score += 10;
    score += countUpTo(body, w, 5);
  }
  return score;
}

// The entries that hold every word, best first; equal scores keep table order.
function helpHits(words) {
  if (!words.length) return HELP.slice();
  const hits = HELP.filter((e) => {
    const all = [e.t, e.c, e.k || '', ...e.b].join(' ').toLowerCase();
    return words.every((w) => all.includes(w));
  });
  const scores = new Map(hits.map((e) => [e, helpScore(e, words)]));
  return hits.sort((a, b) => scores.get(b) - scores.get(a));
}

// The text cut into plain and highlighted pieces: [{text, hit}]. Where two words could match at one
// place, the earlier word wins.
function hlText(text, words) {
  if (!words.length) return [{ text, hit: false }];
  const pattern = new RegExp(words.map((w) => w.replace(/[.*+?^${}()|[\]\\/-]/g, '\\$&')).join('|'), 'gi');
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

function appendHighlighted(el, text, words) {
  for (const piece of hlText(text, words)) {
    if (piece.hit) {
      const mark = document.createElement('mark');
      mark.textContent = piece.text;
      el.appendChild(mark);
    } else {
      el.appendChild(document.createTextNode(piece.text));
    }
  }
}

function helpChip(text) {
  const chip = document.createElement('span');
  chip.className = 'help-chip';
  chip.textContent = text;
  return chip;
}

function helpCard(entry, words) {
  const card = document.createElement('div');
  card.className = 'help-item';
  const head = document.createElement('div');
  head.className = 'help-title';
  appendHighlighted(head, entry.t, words);
  if (words.length) head.appendChild(helpChip(entry.c));
  if (entry.k) head.appendChild(helpChip(entry.k));
  card.appendChild(head);
  for (const para of entry.b) {
    const p = document.createElement('p');
    appendHighlighted(p, para, words);
    card.appendChild(p);
  }
  return card;
}

function renderHelp(text) {
  const list = $('helpResults');
  const foot = $('helpFoot');
  if (!list) return;
  list.replaceChildren();
  const words = helpWords(text);
  const hits = helpHits(words);
  if (foot) {
    foot.textContent = words.length
      ? `${hits.length} of ${HELP.length} topics match “${String(text).trim()}”`
      : `${HELP.length} topics · type to search · Esc closes`;
  }
  if (!hits.length) {
    const none = document.createElement('div');
    none.className = 'help-none';
    none.textContent = 'Nothing matched that. Try a simpler word — for example “pin”, “scale”, “PDF” or “rotate”.';
    list.appendChild(none);
    return;
  }
  let lastCat = null;
  for (const entry of hits) {
    if (!words.length && entry.c !== lastCat) {
      const heading = document.createElement('div');
      heading.className = 'help-cat';
      heading.textContent = entry.c;
      list.appendChild(heading);
    }
    lastCat = entry.c;
    list.appendChild(helpCard(entry, words));
  }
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
  $('btnCheckUpdate')?.addEventListener('click', () => checkUpdateFromHelp());
}
