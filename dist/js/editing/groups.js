// Groups: marks that share a `gid` text select, move and resize as one. There is no group record,
// so a group is saved, undone and copied wherever its members are. Boxes are document units;
// outline padding is given in screen pixels and divided by the zoom.

// A group holding one of these cannot be resized: a scale would change the figure it prints.
const MEASURING_TYPES = new Set(['dim', 'mline', 'area', 'areapoly']);
const MEASURE_NAMES = {
  dim: 'a dimension', mline: 'a measured route', area: 'an area measurement', areapoly: 'an area measurement',
};
const GROUP_PAD_PX = 4;

function newGid() {
  return 'g' + uid();
}

// The list plus every visible member of each group it touches, in page order.
function expandToGroups(list) {
  const gids = new Set();
  for (const a of list) if (a.gid) gids.add(a.gid);
  if (!gids.size) return list.slice();
  const chosen = new Set(list);
  return pageAnns().filter((a) => chosen.has(a) || (a.gid && gids.has(a.gid) && layerVisible(a)));
}

// The group id when the multi-selection is exactly one whole group, else null.
function selGroupGid() {
  const sel = state.multi;
  if (sel.length < 2) return null;
  const gid = sel[0].gid;
  if (!gid || sel.some((a) => a.gid !== gid)) return null;
  let members = 0;
  for (const a of pageAnns()) if (a.gid === gid && layerVisible(a)) members++;
  return members === sel.length ? gid : null;
}

function selectionLive() {
  if (!state.multi.length) return false;
  const onPage = new Set(pageAnns());
  return state.multi.every((a) => onPage.has(a));
}

// The box a mark occupies as drawn: a turned mark's box is the one round its turned corners.
function annBBoxWorld(a) {
  const b = annBBox(a);
  if (!b || !turned(a)) return b;
  const c = annCenter(a);
  const corners = [[b.x, b.y], [b.x + b.w, b.y], [b.x + b.w, b.y + b.h], [b.x, b.y + b.h]]
    .map(([x, y]) => rotPt(x, y, c.x, c.y, Number(a.rot)));
  return extremesBox(corners.map((p) => [p.x, p.y]));
}

function groupBBox(list) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const a of list) {
    const b = annBBoxWorld(a);
    if (!b) continue;
    x0 = Math.min(x0, b.x); y0 = Math.min(y0, b.y);
    x1 = Math.max(x1, b.x + b.w); y1 = Math.max(y1, b.y + b.h);
  }
  return x1 > x0 && y1 > y0 ? { x: x0, y: y0, w: x1 - x0, h: y1 - y0 } : null;
}

// The box the rendering pass outlines and whose corners are grabbed, so the two always agree.
function groupOutlineBox(list) {
  const b = groupBBox(list);
  return b && growBox(b, GROUP_PAD_PX / state.zoom);
}

function groupHandles(box) {
  return [
    { id: 'g1', x: box.x, y: box.y }, { id: 'g2', x: box.x + box.w, y: box.y },
    { id: 'g3', x: box.x + box.w, y: box.y + box.h }, { id: 'g4', x: box.x, y: box.y + box.h },
  ];
}

// The corner opposite the grabbed one stays put.
function groupAnchor(id, box) {
  const opposite = { g1: 'g3', g2: 'g4', g3: 'g1', g4: 'g2' }[id];
  const h = groupHandles(box).find((g) => g.id === opposite);
  return h ? { x: h.x, y: h.y } : null;
}

function groupBlocker(list) {
  return list.find((a) => MEASURING_TYPES.has(a.type)) || null;
}

function measureRefusal(mark) {
  return 'This group contains ' + (MEASURE_NAMES[mark.type] || 'a measurement') +
    '. Resizing it would change the figure it prints — move the group instead, ' +
    'or ungroup and resize the shapes on their own.';
}

const GEOM_FIELDS = ['x1', 'y1', 'x2', 'y2', 'x', 'y', 'stroke', 'w'];

// A member's geometry when a group resize starts; every move rebuilds from it, so the group never
// creeps under the pointer. Unset sizes resolve through their type's default.
function geomSnapshot(a) {
  const o = {};
  if (Array.isArray(a.points)) o.points = a.points.slice();
  for (const k of GEOM_FIELDS) if (a[k] != null) o[k] = a[k];
  if (a.size != null) o.size0 = a.size;
  else if (Object.hasOwn(SIZE_DEFAULT, a.type)) o.size0 = SIZE_DEFAULT[a.type];
  if (a.type === 'pin') o.tsize0 = pinTextSize(a);
  else if (a.tsize != null) o.tsize0 = a.tsize;
  return o;
}

// Scales a mark about (ax, ay) by f from its snapshot. Rotation, opacities and hatch spacing stay.
function scaleAnnFrom(a, o, ax, ay, f) {
  if (!(Number.isFinite(f) && f > 0)) return;
  if (o.points) {
    for (let i = 0; i < o.points.length; i++) {
      a.points[i] = i % 2 ? ay + (o.points[i] - ay) * f : ax + (o.points[i] - ax) * f;
    }
  }
  for (const k of ['x1', 'x2', 'x']) if (k in o) a[k] = ax + (o[k] - ax) * f;
  for (const k of ['y1', 'y2', 'y']) if (k in o) a[k] = ay + (o[k] - ay) * f;
  if ('stroke' in o) a.stroke = o.stroke * f;
  // The comment height first: a pin's falls back to twice its radius, which is about to change.
  if ('tsize0' in o) a.tsize = o.tsize0 * f;
  if ('size0' in o) a.size = o.size0 * f;
  if ('w' in o) a.w = o.w * f;
}

// A group id left on one mark alone is dropped.
function pruneGroups() {
  const count = new Map();
  const list = pageAnns();
  for (const a of list) if (a.gid) count.set(a.gid, (count.get(a.gid) || 0) + 1);
  for (const a of list) if (a.gid && count.get(a.gid) < 2) delete a.gid;
}
