// The one place where a record on its way in (a project file, a tab record, a recovery record)
// gets its defaults. Older and damaged records come out usable: a field of the wrong type takes its
// default, a number that is not finite is dropped, a mark that cannot be placed (a coordinate not
// finite, or far off any sheet) is left out, and a group id left on a single mark is removed. Valid
// parts are kept as the very same objects, because a tab hands its live objects back this way.

// The geometry a mark is placed by; without finite numbers here a mark cannot be drawn or hit.
const MARK_COORDS = ['x1', 'y1', 'x2', 'y2', 'x', 'y'];
// Far beyond any real sheet (the largest is under 100 000 units a side): a coordinate past it is
// damage, and would make the painter's work and the PDF's numbers unbounded.
const MARK_COORD_LIMIT = 1e6;

const isFiniteNumber = (v) => typeof v === 'number' && Number.isFinite(v);
const nonEmptyText = (v) => typeof v === 'string' && v !== '';
const isPlace = (v) => isFiniteNumber(v) && Math.abs(v) <= MARK_COORD_LIMIT;

// The record as the opening steps read it; throws only when the drawing itself is missing.
function restoredProject(proj) {
  const kind = proj.kind === 'pdf' || proj.kind === 'canvas' ? proj.kind : 'image';
  if (kind !== 'canvas' && !nonEmptyText(proj.data)) throw new Error('The project holds no drawing');
  const marks = restoredPages(proj.pages);
  const layers = restoredLayers(proj.layers);
  const [canvasW, canvasH] = restoredSheetSize(proj.canvasW, proj.canvasH);
  return {
    kind,
    name: nonEmptyText(proj.name) ? proj.name : (kind === 'canvas' ? 'Canvas.zentrel' : 'Drawing'),
    mime: nonEmptyText(proj.mime) ? proj.mime : 'image/png',
    data: kind === 'canvas' ? null : proj.data,
    rotation: isFiniteNumber(proj.rotation) ? ((proj.rotation % 360) + 360) % 360 : 0,
    canvasW,
    canvasH,
    sheetGrow: isFiniteNumber(proj.sheetGrow) && proj.sheetGrow !== 0 ? Math.min(3, Math.max(1, proj.sheetGrow)) : 1,
    path: nonEmptyText(proj.path) ? proj.path : null,
    assets: restoredAssets(proj.assets),
    calib: restoredCalib(proj.calib),
    info: restoredInfo(proj.info),
    layers,
    activeLayer: layers.some((l) => l.name === proj.activeLayer) ? proj.activeLayer : (layers[0] ? layers[0].name : null),
    pages: marks.pages,
    droppedMarks: marks.dropped,
  };
}

function restoredPages(raw) {
  const pages = isRecord(raw) ? raw : {};
  let dropped = 0;
  for (const key of Object.keys(pages)) {
    const list = pages[key];
    if (!/^[1-9]\d*$/.test(key) || !Array.isArray(list)) {
      dropped += Array.isArray(list) ? list.length : 0;
      delete pages[key];
      continue;
    }
    dropped += keepRestoredMarks(list);
    repairGroups(list);
  }
  return { pages, dropped };
}

// Cleans the marks of a list in place and leaves out those that cannot be kept; answers how many
// were left out. A tab's list comes back whole every time: nothing moves until a mark is lost.
function keepRestoredMarks(list) {
  let at = 0;
  for (let i = 0; i < list.length; i++) {
    if (!restoredMark(list[i])) continue;
    if (at !== i) list[at] = list[i];
    at++;
  }
  const lost = list.length - at;
  list.length = at;
  return lost;
}

// Cleans one mark in place; false when it cannot be kept.
function restoredMark(mark) {
  if (!isRecord(mark) || typeof mark.type !== 'string') return false;
  for (const k of MARK_COORDS) if (k in mark && !isPlace(mark[k])) return false;
  if ('points' in mark && !(Array.isArray(mark.points) && mark.points.every(isPlace))) return false;
  for (const k of Object.keys(mark)) {
    if (typeof mark[k] === 'number' && !Number.isFinite(mark[k])) delete mark[k];
  }
  if ('gid' in mark && !nonEmptyText(mark.gid)) delete mark.gid;
  if ('rich' in mark) {
    if (Array.isArray(mark.rich)) mark.rich = richLines(mark.rich);
    else delete mark.rich;
  }
  return true;
}

// A group of one is what remains when a crash falls between deleting a member and saving.
function repairGroups(list) {
  const count = new Map();
  for (const mark of list) if (mark.gid) count.set(mark.gid, (count.get(mark.gid) || 0) + 1);
  for (const mark of list) if (mark.gid && count.get(mark.gid) < 2) delete mark.gid;
}

function restoredLayers(raw) {
  if (!Array.isArray(raw)) return [];
  const names = new Set();
  const layers = [];
  for (const l of raw) {
    if (!isRecord(l) || !nonEmptyText(l.name) || names.has(l.name)) continue;
    names.add(l.name);
    layers.push(typeof l.visible === 'boolean' ? l : { name: l.name, visible: l.visible !== false });
  }
  return layers.length === raw.length && layers.every((l, i) => l === raw[i]) ? raw : layers;
}

function restoredAssets(raw) {
  if (!isRecord(raw)) return {};
  for (const id of Object.keys(raw)) {
    const a = raw[id];
    if (!isRecord(a) || !nonEmptyText(a.mime) || typeof a.b64 !== 'string') delete raw[id];
  }
  return raw;
}

function restoredCalib(raw) {
  if (!isRecord(raw) || !isFiniteNumber(raw.scale) || raw.scale <= 0) return null;
  return typeof raw.unit === 'string' ? raw : { scale: raw.scale, unit: 'mm' };
}

function restoredInfo(raw) {
  if (!isRecord(raw)) return null;
  const text = (v) => (typeof v === 'string' ? v : isFiniteNumber(v) ? String(v) : '');
  return { title: text(raw.title), number: text(raw.number), rev: text(raw.rev) };
}

// A blank sheet's size, brought within what a canvas can hold; absent sizes stay absent so that the
// sheet takes its standard size.
function restoredSheetSize(w, h) {
  if (!isFiniteNumber(w) || !isFiniteNumber(h) || w < 1 || h < 1) return [undefined, undefined];
  const fit = Math.min(1, CANVAS_SIDE_MAX / w, CANVAS_SIDE_MAX / h, Math.sqrt(CANVAS_AREA_MAX / (w * h)));
  return [Math.max(1, Math.floor(w * fit)), Math.max(1, Math.floor(h * fit))];
}
