// A drawing surface that writes PDF content-stream operators instead of pixels, so the markup
// painter replays a mark straight into an annotation's appearance. It works in the painter's own
// coordinates (document units, y downwards) and never flips y: the appearance wraps the whole
// recording in one flipping matrix, and text and pictures carry their own flip so they stay upright.
// Like a canvas, a call given a non-finite number does nothing.

const PDF_FACES = ['FH', 'FHB', 'FHO', 'FHBO'];

// Face and size from a CSS font text: 600 and heavier count as bold; no size (or 0) means 16.
function pdfFontOf(font) {
  const f = String(font ?? '');
  const bold = /\bbold\b|(^|\s)[6-9]00(\s|$)/i.test(f);
  const italic = /\bitalic\b/i.test(f);
  const size = parseFloat((/(\d*\.?\d+)px/.exec(f) || [])[1]);
  return { face: PDF_FACES[(bold ? 1 : 0) + (italic ? 2 : 0)], size: size || 16 };
}

// `widths`, when given, keeps each measurement by font and text for the next recorder: setting a
// context's font and measuring took a quarter of the replay's time.
function PdfRecorder(measureCtx, imgNames, widths) {
  const out = [];
  const alphas = new Set();
  const fonts = new Set();
  const images = new Set();
  const extents = pdfExtents();
  const fresh = () => ({
    fill: '#000000', stroke: '#000000', alpha: 1, lineWidth: 1, lineCap: 'butt', lineJoin: 'miter',
    dash: [], font: '16px sans-serif', align: 'left', baseline: 'alphabetic',
  });
  let gs = fresh();
  const saved = [];
  // The current path: its operator lines and the box of its raw (untransformed) points. A path
  // that has only been closed holds nothing paintable.
  let path = [];
  let pathBox = null;

  const n = pdfNum;
  const finite = (...v) => v.every(Number.isFinite);
  const addPoint = (x, y) => { pathBox = pdfBoxAdd(pathBox, x, y); };

  function alphaRef(a) {
    const k = pdfRoundScaled(pdfClamp01(a), 100);
    alphas.add(k);
    return `/Ga${k} gs`;
  }
  function fillPrep() {
    const c = pdfParseColour(gs.fill);
    out.push(`${n(c.r)} ${n(c.g)} ${n(c.b)} rg`, alphaRef(gs.alpha * c.a));
  }
  function strokePrep() {
    const c = pdfParseColour(gs.stroke);
    out.push(`${n(c.r)} ${n(c.g)} ${n(c.b)} RG`, `${n(gs.lineWidth)} w`,
      gs.lineCap === 'round' ? '1 J' : '0 J', gs.lineJoin === 'round' ? '1 j' : '0 j',
      `[${gs.dash.map(n).join(' ')}] 0 d`, alphaRef(gs.alpha * c.a));
  }

  // Arc or ellipse as cubic Béziers of at most 90° each, joined to an open path by a line.
  function arcPath(x, y, rx, ry, a0, a1, anticlockwise) {
    const TAU = 2 * Math.PI;
    let sweep = a1 - a0;
    if (anticlockwise) {
      if (sweep > 0) sweep -= TAU * Math.ceil(sweep / TAU);
      if (sweep === 0) sweep = -TAU;
      if (sweep < -TAU) sweep = -TAU;
    } else {
      if (sweep < 0) sweep += TAU * Math.ceil(-sweep / TAU);
      if (sweep > TAU) sweep = TAU;
    }
    const steps = Math.max(1, Math.ceil(Math.abs(sweep) / (Math.PI / 2)));
    const sx = x + rx * Math.cos(a0), sy = y + ry * Math.sin(a0);
    path.push(`${n(sx)} ${n(sy)} ${path.length ? 'l' : 'm'}`);
    addPoint(sx, sy);
    for (let i = 0; i < steps; i++) {
      const t0 = a0 + (sweep * i) / steps, t1 = a0 + (sweep * (i + 1)) / steps;
      const k = (4 / 3) * Math.tan((t1 - t0) / 4);
      const c0 = Math.cos(t0), s0 = Math.sin(t0), c1 = Math.cos(t1), s1 = Math.sin(t1);
      const pts = [x + rx * (c0 - k * s0), y + ry * (s0 + k * c0), x + rx * (c1 + k * s1), y + ry * (s1 - k * c1),
        x + rx * c1, y + ry * s1];
      path.push(pts.map(n).join(' ') + ' c');
      for (let j = 0; j < 6; j += 2) addPoint(pts[j], pts[j + 1]);
    }
  }

  // Fill, stroke and clip paint only a path that holds something: an empty one would be a
  // malformed operator sequence.
  const paintable = () => pathBox !== null;

  const surface = {
    save() { out.push('q'); saved.push({ ...gs, dash: gs.dash.slice() }); extents.save(); },
    restore() { out.push('Q'); if (saved.length) gs = saved.pop(); extents.restore(); },
    translate(x, y) {
      if (!finite(x, y)) return;
      out.push(`1 0 0 1 ${n(x)} ${n(y)} cm`);
      extents.transform(1, 0, 0, 1, x, y);
    },
    rotate(r) {
      if (!finite(r)) return;
      const c = Math.cos(r), s = Math.sin(r);
      out.push(`${n(c)} ${n(s)} ${n(-s)} ${n(c)} 0 0 cm`);
      extents.transform(c, s, -s, c, 0, 0);
    },
    beginPath() { path = []; pathBox = null; },
    moveTo(x, y) {
      if (!finite(x, y)) return;
      path.push(`${n(x)} ${n(y)} m`); addPoint(x, y);
    },
    lineTo(x, y) {
      if (!finite(x, y)) return;
      path.push(`${n(x)} ${n(y)} ${path.length ? 'l' : 'm'}`); addPoint(x, y);
    },
    closePath() { if (paintable()) path.push('h'); },
    rect(x, y, w, h) {
      if (!finite(x, y, w, h)) return;
      path.push(`${n(x)} ${n(y)} ${n(w)} ${n(h)} re`); addPoint(x, y); addPoint(x + w, y + h);
    },
    arc(x, y, r, a0, a1, anticlockwise) {
      if (!finite(x, y, r, a0, a1)) return;
      arcPath(x, y, r, r, a0, a1, anticlockwise);
    },
    ellipse(x, y, rx, ry, rotation, a0, a1, anticlockwise) {
      if (!finite(x, y, rx, ry, a0, a1)) return;
      arcPath(x, y, rx, ry, a0, a1, anticlockwise);
    },
    fill() {
      if (!paintable()) return;
      fillPrep(); out.push(...path, 'f');
      extents.paint(pathBox);
    },
    stroke() {
      if (!paintable()) return;
      strokePrep(); out.push(...path, 'S');
      extents.paint(pathBox, gs.lineWidth / 2);
    },
    clip() {
      // Clipping to nothing hides what follows, as on a canvas: an empty rectangle says so.
      out.push(...(paintable() ? path : ['0 0 0 0 re']), 'W n');
      extents.clip(pathBox);
    },
    fillRect(x, y, w, h) {
      if (!finite(x, y, w, h)) return;
      fillPrep(); out.push(`${n(x)} ${n(y)} ${n(w)} ${n(h)} re f`);
      extents.paint(pdfBoxAdd(pdfBoxAdd(null, x, y), x + w, y + h));
    },
    strokeRect(x, y, w, h) {
      if (!finite(x, y, w, h)) return;
      strokePrep(); out.push(`${n(x)} ${n(y)} ${n(w)} ${n(h)} re S`);
      extents.paint(pdfBoxAdd(pdfBoxAdd(null, x, y), x + w, y + h), gs.lineWidth / 2);
    },
    setLineDash(list) { gs.dash = Array.isArray(list) ? list.filter(Number.isFinite) : []; },
    measureText(text) {
      const t = String(text ?? '');
      const key = widths && gs.font + '\n' + t;
      if (key && widths.has(key)) return widths.get(key);
      measureCtx.save();
      measureCtx.font = gs.font;
      const m = measureCtx.measureText(t);
      measureCtx.restore();
      if (key) widths.set(key, m);
      return m;
    },
    fillText(text, x, y) {
      const { face, size } = pdfFontOf(gs.font);
      fonts.add(face);
      const width = surface.measureText(text).width;
      const start = gs.align === 'center' ? x - width / 2 : x;
      const base = y + (gs.baseline === 'top' ? 0.76 : gs.baseline === 'middle' ? 0.3 : 0) * size;
      if (!finite(start, base, size)) return;
      const c = pdfParseColour(gs.fill);
      out.push(alphaRef(gs.alpha * c.a), 'BT', `/${face} ${n(size)} Tf`, `${n(c.r)} ${n(c.g)} ${n(c.b)} rg`,
        `1 0 0 -1 ${n(start)} ${n(base)} Tm`, pdfStr(text) + ' Tj', 'ET');
      // Helvetica's ascent and descent; the width is the page font's, which is what centred it.
      extents.paint({ x0: start, y0: base - size, x1: start + (finite(width) ? width : 0), y1: base + 0.25 * size });
    },
    drawImage(picture, x, y, w, h) {
      if (!finite(x, y, w, h)) return;
      const name = imgNames && imgNames.get(picture);
      if (!name) return;
      images.add(name);
      out.push(alphaRef(gs.alpha), 'q', `${n(w)} 0 0 ${n(-h)} ${n(x)} ${n(y + h)} cm`, `/${name} Do`, 'Q');
      extents.paint(pdfBoxAdd(pdfBoxAdd(null, x, y), x + w, y + h));
    },
    result() {
      return { ops: out.join('\n'), alphas: [...alphas], fonts: [...fonts], images: [...images], extents: extents.box() };
    },
  };

  const textProp = (key) => ({ get: () => gs[key], set: (v) => { gs[key] = v; }, enumerable: true });
  Object.defineProperties(surface, {
    fillStyle: textProp('fill'),
    strokeStyle: textProp('stroke'),
    lineCap: textProp('lineCap'),
    lineJoin: textProp('lineJoin'),
    font: textProp('font'),
    textAlign: textProp('align'),
    textBaseline: textProp('baseline'),
    lineWidth: { get: () => gs.lineWidth, set: (v) => { if (Number.isFinite(v) && v > 0) gs.lineWidth = v; } },
    globalAlpha: { get: () => gs.alpha, set: (v) => { if (Number.isFinite(v) && v >= 0 && v <= 1) gs.alpha = v; } },
    imageSmoothingQuality: { get: () => 'high', set: () => {} },
  });
  return surface;
}
