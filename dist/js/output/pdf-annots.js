// Annotation dictionaries: what a PDF viewer lists, selects and replies to for each mark. PDF has
// its origin at the bottom left with y upwards; every y here is written as H − y, H the page height.
// Coordinates are written with two decimals, colours with three.

const pdfStrokeOf = (a) => (Number.isFinite(a.stroke) && a.stroke > 0 ? a.stroke : 2);
const pdfFinite = (...v) => v.every(Number.isFinite);

// The area an annotation covers, {x, y, w, h} in document units: the mark's box (turned with the
// mark) grown by half its line and 2 more, widened to whatever its appearance actually drew.
function apBounds(a, drawn) {
  const b = annBBox(a);
  if (!b || !pdfFinite(b.x, b.y, b.w, b.h)) return null;
  let box = null;
  const c = turned(a) ? annCenter(a) : null;
  for (const [x, y] of [[b.x, b.y], [b.x + b.w, b.y], [b.x, b.y + b.h], [b.x + b.w, b.y + b.h]]) {
    const p = c ? rotPt(x, y, c.x, c.y, a.rot) : { x, y };
    box = pdfBoxAdd(box, p.x, p.y);
  }
  const pad = pdfStrokeOf(a) / 2 + 2;
  box = pdfBoxUnion({ x0: box.x0 - pad, y0: box.y0 - pad, x1: box.x1 + pad, y1: box.y1 + pad }, drawn);
  if (!pdfFinite(box.x0, box.y0, box.x1, box.y1)) return null;
  return { x: box.x0, y: box.y0, w: box.x1 - box.x0, h: box.y1 - box.y0 };
}

// [x1 y1 x2 y2] of a box with y flipped.
function pdfRectOf(box, H) {
  return box ? `[${[box.x, H - (box.y + box.h), box.x + box.w, H - box.y].map(pdfFix2).join(' ')}]` : '[0 0 1 1]';
}

// Flat point list as x, flipped y pairs; pairs that are not finite are left out.
function pdfVerts(points, H) {
  const out = [];
  const pts = Array.isArray(points) ? points : [];
  for (let i = 0; i + 1 < pts.length; i += 2) {
    if (pdfFinite(pts[i], pts[i + 1])) out.push(pdfFix2(pts[i]), pdfFix2(H - pts[i + 1]));
  }
  return out.join(' ');
}

const pdfEnds = (a, H) => [a.x1, H - a.y1, a.x2, H - a.y2].map(pdfFix2).join(' ');

function pdfRichPlain(rich) {
  if (!Array.isArray(rich)) return '';
  return rich.map((line) => (Array.isArray(line) ? line.map((r) => (r && r.t != null ? String(r.t) : '')).join('') : '')).join('\n');
}

function pdfPolyLength(pts) {
  let total = 0;
  for (let i = 2; i + 1 < pts.length; i += 2) total += Math.hypot(pts[i] - pts[i - 2], pts[i + 1] - pts[i - 1]);
  return total;
}

function pdfAngleText(pts) {
  if (!Array.isArray(pts) || pts.length < 6) return 'Angle';
  let d = Math.atan2(pts[5] - pts[3], pts[4] - pts[2]) - Math.atan2(pts[1] - pts[3], pts[0] - pts[2]);
  while (d <= -Math.PI) d += 2 * Math.PI;
  while (d > Math.PI) d -= 2 * Math.PI;
  return ((Math.abs(d) * 180) / Math.PI).toFixed(1) + '°';
}

// What a reviewer reads in a viewer's comment list for the mark.
function annText(a) {
  const pts = Array.isArray(a.points) ? a.points : [];
  switch (a.type) {
    case 'image': return 'Placed image';
    case 'pin': return (`${a.num ?? ''}. ${a.comment ?? ''}`).trim() + (a.status === 'closed' ? '  [closed]' : '');
    case 'count': return `${a.cat || 'Item'} — ${a.num ?? ''}`;
    case 'text': return a.text || pdfRichPlain(a.rich);
    case 'dim': return a.text || formatMeasure(Math.hypot(a.x2 - a.x1, a.y2 - a.y1));
    case 'cloud': return a.text || 'Revision cloud';
    case 'callout': return a.text || '';
    case 'stamp': return a.label || 'Stamp';
    case 'angle': return pdfAngleText(pts);
    case 'mline': {
      const total = pdfPolyLength(pts);
      return formatMeasure(total) || Math.round(total) + ' px';
    }
    case 'area': return areaLabel(Math.abs(a.x2 - a.x1) * Math.abs(a.y2 - a.y1));
    case 'areapoly': return areaLabel(polyAreaPx(pts));
    case 'zone': case 'poly': return 'Zone';
    default: return '';
  }
}

// Per type: the entries after /Type /Annot, and whether the annotation carries /C. Free-text
// annotations take none (there /C would be the box background); their colour lives in /DA.
const PDF_ANNOT_KINDS = (() => {
  const bs = (a) => `/BS << /W ${pdfFix2(pdfStrokeOf(a))} /S /S >>`;
  const line = (a, H) => `/Subtype /Line ${bs(a)} /L [${pdfEnds(a, H)}]`;
  const da = (a) => {
    const size = Number.isFinite(a.size) && a.size > 0 ? a.size : 16;
    return pdfStr(`/Helv ${Math.round(size)} Tf ${daCol(a.color)}`);
  };
  const polyline = (a, H) => `/Subtype /PolyLine ${bs(a)} /Vertices [${pdfVerts(a.points, H)}]`;
  const polygon = (a, H) => `/Subtype /Polygon ${bs(a)} /Vertices [${pdfVerts(a.points, H)}] /IC ${pdfCol(a.color)}`;
  const freeText = (a) => `/Subtype /FreeText /DA ${da(a)} /Q 0`;
  const ink = (a, H) => `/Subtype /Ink ${bs(a)} /InkList [[${pdfVerts(a.points, H)}]]`;
  const boxed = (a) => `/Subtype /Square ${bs(a)} /IC ${pdfCol(a.color)}`;
  return {
    image: [() => '/Subtype /Stamp /Name /Draft', false],
    rect: [(a) => `/Subtype /Square ${bs(a)}`, true],
    zone: [boxed, true],
    area: [boxed, true],
    ellipse: [(a) => `/Subtype /Circle ${bs(a)}` + (a.shade ? ` /IC ${pdfCol(a.color)}` : ''), true],
    count: [(a) => `/Subtype /Circle ${bs(a)} /IC ${pdfCol(a.color)}`, true],
    line: [line, true],
    arrow: [(a, H) => line(a, H) + ' /LE [/None /ClosedArrow]', true],
    dim: [(a, H) => line(a, H) + ' /LE [/ClosedArrow /ClosedArrow] /Cap true', true],
    pline: [polyline, true],
    mline: [polyline, true],
    angle: [polyline, true],
    poly: [polygon, true],
    areapoly: [polygon, true],
    cloud: [(a, H) => `/Subtype /Polygon ${bs(a)} /Vertices [${pdfVerts([a.x1, a.y1, a.x2, a.y1, a.x2, a.y2, a.x1, a.y2], H)}] /BE << /S /C /I 2 >>`, true],
    pen: [ink, true],
    highlight: [ink, true],
    text: [freeText, false],
    stamp: [freeText, false],
    callout: [(a, H) => `/Subtype /FreeText /IT /FreeTextCallout /DA ${da(a)} /CL [${pdfEnds(a, H)}] /LE /ClosedArrow`, false],
    pin: [() => '/Subtype /Text /Name /Comment /Open false', true],
  };
})();

const pdfHasAnnot = (a) => !!a && Object.hasOwn(PDF_ANNOT_KINDS, a.type);

// One mark's annotation dictionary; `box` is its covered area (apBounds) or null.
function pdfAnnotDict(a, H, box, author) {
  const [entries, hasC] = PDF_ANNOT_KINDS[a.type];
  return `<< /Type /Annot ${entries(a, H)} /Rect ${pdfRectOf(box, H)} `
    + (hasC ? `/C ${pdfCol(a.color)} ` : '')
    + `/CA 1.00 /F 4 /T ${pdfText(author)} /NM ${pdfText(a.id ?? '')} /Contents ${pdfText(annText(a))} >>`;
}
