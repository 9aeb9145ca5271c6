// How far up and down a text-bearing mark can reach, found without measuring its text, so the hit
// test passes over marks above or below the pointer cheaply. The band is the mark's own box for
// the tallest block its text could lay out to; how wide a block is cannot be known without
// measuring, so sideways the band says nothing.

// The band {top, bottom} a hit on mark a lies within, tol included; null when there is none to
// be had without measuring.
function reachBand(a, tol) {
  let box;
  switch (a.type) {
    case 'text':
      box = textNoteBox(a, { w: 0, h: layoutHeightBound(a) });
      break;
    case 'pin':
      box = pinBox(a, { w: 0, h: layoutHeightBound(pinCommentText(a)) });
      break;
    case 'callout':
      // The leader reaches its stroke beyond the tip, which the box holds.
      box = growBox(calloutBox(a, { w: 0, h: layoutHeightBound(a) }), Number(a.stroke) || 0);
      break;
    default:
      return null;
  }
  return { top: box.y - tol, bottom: box.y + box.h + tol };
}
