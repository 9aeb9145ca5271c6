// Between a mark's rich runs and the editor's content. Project files may come from anybody, so
// nothing stored ever enters the editor as markup: texts are escaped, and only plain hex colours
// survive into inline styles.

const HEX_COLOUR = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;
const STORED_BULLET = /^\s*[-*]\s/;

function escapeHtml(s) {
  return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function safeColour(c) {
  const t = typeof c === 'string' ? c.trim() : '';
  return HEX_COLOUR.test(t) ? t : null;
}

function fracChipHtml(fn, fd) {
  const n = escapeHtml(fn ?? ''), d = escapeHtml(fd ?? '');
  return `<span class="frac" contenteditable="false" data-n="${n}" data-d="${d}" ` +
    `title="Double-click to edit this fraction"><span class="fn">${n}</span><span class="fd">${d}</span></span>`;
}

function wrapStyles(html, r) {
  let out = html;
  if (r.u) out = `<u>${out}</u>`;
  if (r.i) out = `<i>${out}</i>`;
  if (r.b) out = `<b>${out}</b>`;
  if (r.v === 'sup' || r.v === 'sub') out = `<${r.v}>${out}</${r.v}>`;
  const c = safeColour(r.c);
  return c ? `<span style="color:${c}">${out}</span>` : out;
}

// Stored "- " and "* " bullets open as real "• " bullets.
function withRealBullet(runs) {
  const text = runs.map((r) => (isFraction(r) ? '' : String(r.t ?? ''))).join('');
  const m = STORED_BULLET.exec(text);
  if (!m) return runs;
  let drop = m[0].length;
  const out = runs.map((r) => {
    if (isFraction(r) || !drop) return r;
    const t = String(r.t ?? '');
    const cut = Math.min(drop, t.length);
    drop -= cut;
    return { ...r, t: t.slice(cut) };
  });
  if (out.length && isFraction(out[0])) return [{ t: '• ', b: false, i: false, u: false, c: null }, ...out];
  const first = out.findIndex((r) => !isFraction(r));
  out[first] = { ...out[first], t: `• ${out[first].t}` };
  return out;
}

function editorHtmlFromAnn(a) {
  return richOf(a).map((line, i) => {
    const html = withRealBullet(line).map((r) => (isFraction(r)
      ? wrapStyles(fracChipHtml(r.fn, r.fd), { b: r.b, i: r.i, c: r.c })
      : wrapStyles(escapeHtml(r.t ?? ''), r))).join('');
    const body = html || '<br>';
    return i === 0 ? body : `<div>${body}</div>`;
  }).join('');
}

// Any CSS colour the editing commands report, as # and six lower-case hex digits.
const colourProbe = document.createElement('canvas').getContext('2d');
function toHexColour(css) {
  colourProbe.fillStyle = '#010203';
  colourProbe.fillStyle = css;
  const v = colourProbe.fillStyle;
  return /^#[0-9a-f]{6}$/.test(v) && (v !== '#010203' || css.trim().toLowerCase() === '#010203') ? v : null;
}

function styleOfNode(node) {
  const s = { b: false, i: false, u: false, c: null };
  let v = null;
  let c = null;
  for (let el = node.parentNode; el && el !== textEntry; el = el.parentNode) {
    if (el.nodeType !== 1) continue;
    const st = el.style;
    const weight = st.fontWeight;
    if (/^(B|STRONG)$/.test(el.tagName) || weight === 'bold' || Number(weight) >= 600) s.b = true;
    if (/^(I|EM)$/.test(el.tagName) || st.fontStyle === 'italic') s.i = true;
    if (el.tagName === 'U' || /underline/.test(st.textDecorationLine || st.textDecoration || '')) s.u = true;
    if (!v) {
      if (el.tagName === 'SUP' || st.verticalAlign === 'super') v = 'sup';
      else if (el.tagName === 'SUB' || st.verticalAlign === 'sub') v = 'sub';
    }
    if (!c) {
      if (el.tagName === 'FONT' && el.getAttribute('color')) c = el.getAttribute('color');
      else if (st.color) c = st.color;
    }
  }
  if (c) s.c = toHexColour(c);
  if (v) s.v = v;
  return s;
}

const isLineBlock = (n) => n.nodeType === Node.ELEMENT_NODE && /^(DIV|P|LI)$/.test(n.tagName);

// Whether nothing follows a node on its line: a line break there is only the editor's
// placeholder, which keeps the empty line after it visible and starts no line of its own.
function lastOnLine(node) {
  for (let n = node; n && n !== textEntry && !isLineBlock(n); n = n.parentNode) {
    if (n.nextSibling) return isLineBlock(n.nextSibling);
  }
  return true;
}

const runPlain = (r) => (isFraction(r) ? `${r.fn}/${r.fd}` : r.t);

function serializeEditor() {
  const lines = [[]];
  const cur = () => lines[lines.length - 1];
  const visit = (parent) => {
    for (const n of parent.childNodes) {
      if (n.nodeType === Node.TEXT_NODE) {
        // Shift+Enter in kept white space types a line break into the text itself.
        let text = n.nodeValue.replace(/\u00a0/g, ' ');
        if (text.endsWith('\n') && lastOnLine(n)) text = text.slice(0, -1);
        text.split('\n').forEach((t, i) => {
          if (i) lines.push([]);
          if (t) cur().push({ t, ...styleOfNode(n) });
        });
      } else if (n.nodeType !== Node.ELEMENT_NODE) {
        continue;
      } else if (n.tagName === 'BR') {
        // The placeholder inside an empty line block is not a line of its own.
        if (n.parentNode === textEntry || n.parentNode.childNodes.length !== 1) lines.push([]);
      } else if (n.classList.contains('frac')) {
        const st = styleOfNode(n.firstElementChild || n);
        cur().push({ fn: n.getAttribute('data-n') ?? '1', fd: n.getAttribute('data-d') ?? '2', b: st.b, i: st.i, u: false, c: st.c });
      } else if (isLineBlock(n)) {
        if (cur().length || n.previousSibling) lines.push([]);
        visit(n);
      } else {
        visit(n);
      }
    }
  };
  visit(textEntry);
  while (lines.length > 1 && !lines[lines.length - 1].length) lines.pop();
  return { lines, plain: lines.map((l) => l.map(runPlain).join('')).join('\n') };
}

// The line that holds the caret: its container, its first text node and its text.
function lineInfo() {
  const sel = window.getSelection();
  if (!sel.rangeCount || !textEntry.contains(sel.anchorNode)) return null;
  let block = null;
  for (let p = sel.anchorNode; p && p !== textEntry; p = p.parentNode) {
    if (p.nodeType === Node.ELEMENT_NODE && /^(DIV|P|LI)$/.test(p.tagName)) { block = p; break; }
  }
  const nodes = [];
  if (block) {
    const walk = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) nodes.push(n);
  } else {
    // The first line lies directly in the editor, up to its first line block.
    for (const n of textEntry.childNodes) {
      if (n.nodeType === Node.ELEMENT_NODE && /^(DIV|P|LI)$/.test(n.tagName)) break;
      if (n.nodeType === Node.TEXT_NODE) nodes.push(n);
      else if (n.nodeType === Node.ELEMENT_NODE && !n.classList.contains('frac')) {
        const walk = document.createTreeWalker(n, NodeFilter.SHOW_TEXT);
        for (let t = walk.nextNode(); t; t = walk.nextNode()) nodes.push(t);
      }
    }
  }
  return { container: block || textEntry, first: nodes[0] || null, text: nodes.map((n) => n.nodeValue).join('') };
}

function placeCaret(node, offset) {
  const r = document.createRange();
  r.setStart(node, offset);
  r.collapse(true);
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(r);
}

function toggleBullet() {
  const info = lineInfo();
  if (!info) return;
  const m = BULLET_LINE.exec(info.text);
  if (m && info.first && info.first.nodeValue.length >= m[0].length) {
    info.first.nodeValue = info.first.nodeValue.slice(m[0].length);
    if (info.first.nodeValue || info.container === textEntry || info.container.textContent) {
      placeCaret(info.first, 0);
    } else {
      // An emptied line block keeps its place only with a line-break placeholder in it.
      info.first.replaceWith(document.createElement('br'));
      placeCaret(info.container, 0);
    }
  } else if (info.first) {
    info.first.nodeValue = `• ${info.first.nodeValue}`;
    placeCaret(info.first, info.first.nodeValue.length);
  } else {
    const t = document.createTextNode('• ');
    const br = info.container === textEntry ? null : info.container.querySelector('br');
    if (br) br.replaceWith(t);
    else info.container.insertBefore(t, info.container.firstChild);
    placeCaret(t, 2);
  }
}

const FRACTION_ANSWER = /^\s*([^\s/][^/]*?)\s*\/\s*([^\s/][^/]*?)\s*$/;

async function askFraction(preset) {
  const ans = await askText('Insert a fraction', 'Type it like 3/4 — letters work too, so d/2 is fine.', preset || '1/2');
  if (ans == null) return null;
  const m = FRACTION_ANSWER.exec(ans);
  if (!m) {
    toast('That needs a / in the middle, like 3/4');
    return null;
  }
  return { fn: m[1], fd: m[2] };
}
