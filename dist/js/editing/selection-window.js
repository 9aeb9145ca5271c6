// Which marks a selection window catches. The window {x, y, w, h} is in document units; each mark
// is judged by the box it occupies as drawn (turned with it when it is turned).

// A crossing window catches what its box touches (touching edges count); any other only what lies
// wholly inside it (edges may coincide).
function selectInRect(r, crossing) {
  const right = r.x + r.w, bottom = r.y + r.h;
  return pageAnns().filter((a) => {
    if (!layerVisible(a)) return false;
    const b = annBBoxWorld(a);
    if (!b) return false;
    if (crossing) return !(b.x + b.w < r.x || b.x > right || b.y + b.h < r.y || b.y > bottom);
    return b.x >= r.x && b.y >= r.y && b.x + b.w <= right && b.y + b.h <= bottom;
  });
}
