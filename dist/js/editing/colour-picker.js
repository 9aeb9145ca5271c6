// The colour dropdown shared by the shape style bar and the properties panel: a generated palette
// of twelve hues in five tones, a row of greys, the recently used colours and the native picker.

const CP_HUES = [0, 18, 35, 50, 68, 140, 168, 190, 212, 240, 270, 315];
const CP_TONES = [86, 72, 50, 36, 24];
const CP_GREYS = ['#ffffff', '#f2f2f2', '#d9d9d9', '#bfbfbf', '#a6a6a6', '#808080', '#595959', '#404040', '#262626', '#000000'];
const RECENT_COLOURS_KEY = 'recentColours';
const RECENT_COLOURS_MAX = 12;
const HEX6_COLOUR = /^#[0-9a-f]{6}$/i;
// Gap kept between a popup and the window's edges, and between a popup and its button (CSS px).
const POP_EDGE = 6;
const POP_GAP = 4;

// Repaints of the recent row, by holder element, so every dropdown on the page follows the list.
const recentRowPainters = new WeakMap();
let colourPopsWired = false;

function hsl2hex(h, s, l) {
  const hue = ((h % 360) + 360) % 360;
  const S = s / 100, L = l / 100;
  const c = (1 - Math.abs(2 * L - 1)) * S;
  const x = c * (1 - Math.abs((hue / 60) % 2 - 1));
  const m = L - c / 2;
  const sextants = [[c, x, 0], [x, c, 0], [0, c, x], [0, x, c], [x, 0, c], [c, 0, x]];
  const rgb = sextants[Math.min(5, Math.floor(hue / 60))];
  return '#' + rgb.map((v) => Math.round((v + m) * 255).toString(16).padStart(2, '0')).join('');
}

const toneSaturation = (l) => (l > 70 ? 70 : l < 30 ? 85 : 78);

function paletteRows() {
  return CP_TONES.map((l) => CP_HUES.map((h) => hsl2hex(h, toneSaturation(l), l)));
}

function readRecentColours() {
  try {
    const v = JSON.parse(localStorage.getItem(RECENT_COLOURS_KEY));
    return Array.isArray(v) ? v.filter((c) => typeof c === 'string' && HEX6_COLOUR.test(c)) : [];
  } catch {
    return [];
  }
}

function noteRecentColour(hex) {
  if (typeof hex !== 'string' || !HEX6_COLOUR.test(hex)) return;
  const c = hex.toLowerCase();
  const list = [c, ...readRecentColours().filter((r) => r.toLowerCase() !== c)].slice(0, RECENT_COLOURS_MAX);
  try { localStorage.setItem(RECENT_COLOURS_KEY, JSON.stringify(list)); } catch { /* storage off or full */ }
  document.querySelectorAll('.cpick').forEach((holder) => recentRowPainters.get(holder)?.());
}

function closeColourPops(except) {
  document.querySelectorAll('.cpick.open').forEach((h) => { if (h !== except) h.classList.remove('open'); });
}

// One window-wide handler: the panel's dropdowns come and go, so none keeps a handler of its own.
function wireColourPops() {
  if (colourPopsWired) return;
  colourPopsWired = true;
  window.addEventListener('pointerdown', (e) => {
    document.querySelectorAll('.cpick.open').forEach((h) => { if (!h.contains(e.target)) h.classList.remove('open'); });
  });
}

function placeColourPop(btn, pop) {
  pop.style.left = '0px';
  pop.style.top = '0px';
  const size = pop.getBoundingClientRect();
  const b = btn.getBoundingClientRect();
  let left = b.left;
  if (left + size.width > window.innerWidth - POP_EDGE) left = Math.max(POP_EDGE, window.innerWidth - POP_EDGE - size.width);
  let top = b.bottom + POP_GAP;
  if (top + size.height > window.innerHeight - POP_EDGE) top = Math.max(POP_EDGE, b.top - POP_GAP - size.height);
  pop.style.left = `${left}px`;
  pop.style.top = `${top}px`;
}

function colourCell(c, pick) {
  const cell = document.createElement('button');
  cell.type = 'button';
  cell.className = 'cell';
  cell.style.background = c;
  cell.title = c;
  cell.addEventListener('click', () => pick(c));
  return cell;
}

function colourGrid(colours, pick) {
  const grid = document.createElement('div');
  grid.className = 'grid';
  grid.append(...colours.map((c) => colourCell(c, pick)));
  return grid;
}

function caption(text) {
  const cap = document.createElement('div');
  cap.className = 'cap';
  cap.textContent = text;
  return cap;
}

// `onPick(colour, final)`: final for a cell and for the native picker's closing change, not for
// the changes while it is dragged.
function makeColourPick(target, initial, onPick) {
  const holder = typeof target === 'string' ? $(target) : target;
  if (!holder) return { get value() { return initial; }, set value(v) { /* no field to show it */ } };
  wireColourPops();
  let value = initial;
  holder.classList.add('cpick');
  holder.textContent = '';

  const btn = document.createElement('button');
  btn.type = 'button';
  const bar = document.createElement('span');
  bar.className = 'bar';
  const car = document.createElement('span');
  car.className = 'car';
  car.textContent = '▼';
  btn.append(bar, car);

  const show = (c) => { value = c; bar.style.background = c; };
  const close = () => holder.classList.remove('open');
  const pickCell = (c) => { show(c); close(); noteRecentColour(c); onPick(c, true); };
  const pickRecent = (c) => { show(c); close(); onPick(c, true); };

  const pop = document.createElement('div');
  pop.className = 'pop';
  const recentCap = caption('Recently used');
  const recentGrid = document.createElement('div');
  recentGrid.className = 'grid';
  const paintRecent = () => {
    const list = readRecentColours();
    recentGrid.replaceChildren(...list.map((c) => colourCell(c, pickRecent)));
    recentCap.hidden = recentGrid.hidden = !list.length;
  };
  const more = document.createElement('button');
  more.type = 'button';
  more.className = 'more';
  more.textContent = 'More colours…';
  const native = document.createElement('input');
  native.type = 'color';
  native.className = 'cp-native';
  native.tabIndex = -1;
  native.style.cssText = 'position:absolute;width:0;height:0;opacity:0;border:0;padding:0';
  pop.append(caption('Colours'), colourGrid(paletteRows().flat(), pickCell), caption('Black, white and greys'),
    colourGrid(CP_GREYS, pickCell), recentCap, recentGrid, more, native);
  holder.append(btn, pop);
  recentRowPainters.set(holder, paintRecent);
  paintRecent();
  show(initial);

  btn.addEventListener('click', (e) => {
    e.stopPropagation();
    closeColourPops(holder);
    const opening = !holder.classList.contains('open');
    holder.classList.toggle('open', opening);
    if (opening) placeColourPop(btn, pop);
  });
  more.addEventListener('click', () => {
    native.value = HEX6_COLOUR.test(value) ? value.toLowerCase() : '#000000';
    try { native.showPicker(); } catch { native.click(); }
  });
  native.addEventListener('input', () => { show(native.value); onPick(native.value, false); });
  native.addEventListener('change', () => {
    show(native.value);
    close();
    noteRecentColour(native.value);
    onPick(native.value, true);
  });

  return {
    get value() { return value; },
    set value(c) { if (c !== value) show(c); },
    holder,
  };
}
