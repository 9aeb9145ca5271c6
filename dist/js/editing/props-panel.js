// The properties panel: everything about the selection (or the sheet) as rows of controls.
// Every repaint describes the panel afresh, but the controls live on while the rows keep their
// shape: values are written in place, and only where they changed, so a field being typed in or
// a colour picker left open survives the repaints its own edits cause.

const PROPS_KEY = 'propsOpen';
const PROPS_MIN = 224;
const PROPS_MAX = 360;
// The body's left and right inner margins, and the room a vertical scrollbar takes.
const PROPS_BODY_PAD = 20;
const PROPS_SCROLLBAR = 14;

// The panel as last built: its shape (one text per row kind, label and choice list) and one
// record per control, whose `desc` is replaced on every render so handlers act on today's rows.
let propsShape = null;
let propsControls = [];
let fittingProps = false;

function propsOpen() {
  const panel = $('propsPanel');
  return !!panel && panel.classList.contains('show');
}

function setPropsOpen(on) {
  const panel = $('propsPanel');
  if (!panel) return;
  panel.classList.toggle('show', !!on);
  $('btnProps')?.classList.toggle('on', !!on);
  try { localStorage.setItem(PROPS_KEY, on ? '1' : '0'); } catch { /* storage off */ }
  if (on) {
    propsShape = null;
    renderProps();
  }
  applyZoom();
}

// The one way the panel changes marks: one undo step for the whole selection.
function pEdit(fn, skipSnapshot) {
  editMarks(selectionTargets(), fn, skipSnapshot);
}

// Shows a number rounded to two decimals, 0 when unset.
function propsNumberText(v) {
  const n = Number(v);
  return Number.isFinite(n) ? String(Math.round(n * 100) / 100) : '0';
}

function propsElement(tag, cls, text) {
  const el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text != null) el.textContent = text;
  return el;
}

function buildNumberBox(ref) {
  const box = propsElement('input');
  box.type = 'number';
  box.addEventListener('change', () => {
    const d = ref.desc;
    const raw = box.value.trim();
    const v = Number(raw);
    if (raw === '' || !Number.isFinite(v)) return;
    const kept = Math.min(d.max, Math.max(d.min, v));
    box.value = propsNumberText(kept);
    pEdit((m) => d.edit(m, kept));
  });
  return box;
}

function buildControl(ref) {
  const d = ref.desc;
  let el;
  switch (d.t) {
    case 'num':
      el = buildNumberBox(ref);
      break;
    case 'text':
      el = propsElement('input');
      el.type = 'text';
      el.addEventListener('change', () => { const v = el.value; pEdit((m) => ref.desc.edit(m, v)); });
      break;
    case 'list':
      el = propsElement('select');
      el.append(...d.options.map((o) => { const opt = propsElement('option', null, o.label); opt.value = o.value; return opt; }));
      el.addEventListener('change', () => { const v = el.value; pEdit((m) => ref.desc.edit(m, v)); });
      break;
    case 'toggle':
      el = propsElement('button', 'ptog');
      el.type = 'button';
      el.addEventListener('click', () => { const v = !ref.desc.on; pEdit((m) => ref.desc.edit(m, v)); });
      break;
    case 'button':
      el = propsElement('button', 'pbtn');
      el.type = 'button';
      el.addEventListener('click', () => ref.desc.act());
      break;
    case 'colour': {
      el = propsElement('span');
      ref.pick = makeColourPick(el, d.value, (c, final) => {
        const targets = selectionTargets();
        pEdit((m) => ref.desc.edit(m, c), !colourChangeTakesStep(targets, final));
      });
      break;
    }
    default:
      el = propsElement('span', 'pinfo');
  }
  ref.el = el;
  return el;
}

const TYPED_CONTROLS = ['num', 'text', 'list'];

// Writes a control's value, skipping the field the user is typing in.
function showControl(ref) {
  const { el, desc: d } = ref;
  if (document.activeElement === el && TYPED_CONTROLS.includes(d.t)) return;
  const set = (prop, v) => { if (el[prop] !== v) el[prop] = v; };
  switch (d.t) {
    case 'num':
      set('min', String(d.min)); set('max', String(d.max)); set('step', String(d.step));
      set('value', propsNumberText(d.value));
      break;
    case 'text': set('value', String(d.value ?? '')); break;
    case 'list': set('value', String(d.value)); break;
    case 'toggle':
      set('textContent', d.label);
      if (el.classList.contains('on') !== !!d.on) el.classList.toggle('on', !!d.on);
      break;
    case 'button': set('textContent', d.label); break;
    case 'colour': ref.pick.value = d.value; break;
    default: set('textContent', String(d.value));
  }
}

const NOTE_CLASS = { note: 'pnote', empty: 'pempty', group: 'pgroup' };

function itemShape(item) {
  if (item.k !== 'row') return item.k + (item.k === 'group' ? ':' + item.text : '');
  const ctls = item.ctls.map((c) => c.t + (c.t === 'list' ? '(' + c.options.map((o) => o.value).join('\u0001') + ')' : ''));
  return 'row:' + (item.label ?? '') + ':' + ctls.join(',');
}

function buildPropsBody(body, items) {
  propsControls = [];
  body.replaceChildren(...items.map((item) => {
    if (item.k !== 'row') {
      const el = propsElement('div', NOTE_CLASS[item.k] + (item.cls ? ' ' + item.cls : ''), item.text);
      propsControls.push({ desc: { t: 'info', value: item.text }, el });
      return el;
    }
    const row = propsElement('div', 'prow');
    if (item.label != null) row.append(propsElement('span', 'plab', item.label));
    const cell = propsElement('div', 'pctl');
    item.ctls.forEach((desc) => {
      const ref = { desc };
      cell.append(buildControl(ref));
      propsControls.push(ref);
    });
    row.append(cell);
    return row;
  }));
}

function renderProps() {
  if (!propsOpen()) return;
  const { title, items } = propsContent();
  const head = $('propsTitle');
  if (head && head.textContent !== title) head.textContent = title;
  const body = $('propsBody');
  if (!body) return;
  const shape = items.map(itemShape).join('\n');
  const rebuilt = shape !== propsShape;
  if (rebuilt) {
    buildPropsBody(body, items);
    propsShape = shape;
  } else {
    let i = 0;
    items.forEach((item) => {
      if (item.k !== 'row') propsControls[i++].desc = { t: 'info', value: item.text };
      else item.ctls.forEach((desc) => { propsControls[i++].desc = desc; });
    });
  }
  propsControls.forEach(showControl);
  if (rebuilt) fitPropsPanel();
}

// Sizes the panel to what its controls need. Never from inside itself: a width change
// re-applies the zoom, which repaints and so renders the panel again.
function fitPropsPanel() {
  const panel = $('propsPanel');
  const body = $('propsBody');
  if (!panel || !body || !propsOpen() || fittingProps) return;
  fittingProps = true;
  try {
    panel.classList.add('measuring');
    let widest = 0;
    for (const child of body.children) {
      if (!child.classList.contains('pnote') && !child.classList.contains('pempty')) widest = Math.max(widest, child.scrollWidth);
    }
    panel.classList.remove('measuring');
    const scrollbar = body.scrollHeight > body.clientHeight ? PROPS_SCROLLBAR : 0;
    const width = Math.round(Math.min(PROPS_MAX, Math.max(PROPS_MIN, widest + PROPS_BODY_PAD + scrollbar)));
    if (Math.abs(panel.offsetWidth - width) > 1) {
      panel.style.width = `${width}px`;
      applyZoom();
    }
  } finally {
    fittingProps = false;
  }
}

function initPropsPanel() {
  $('btnProps')?.addEventListener('click', () => setPropsOpen(!propsOpen()));
  $('btnPropsClose')?.addEventListener('click', () => setPropsOpen(false));
  let stored = null;
  try { stored = localStorage.getItem(PROPS_KEY); } catch { /* storage off */ }
  if (stored === '1') setPropsOpen(true);
}
