// Copying and saving part of the drawing: the viewport's box, the clipboard copy with its file
// fallback, and the region saved as PNG, JPEG or a one-page PDF. Boxes are document units.

// Where the sheet's top-left corner sits in the viewport's scrolled content, CSS pixels.
function sheetOffset() {
  const s = stage.getBoundingClientRect();
  const v = viewport.getBoundingClientRect();
  return {
    x: s.left - v.left - viewport.clientLeft + viewport.scrollLeft,
    y: s.top - v.top - viewport.clientTop + viewport.scrollTop,
  };
}

function visibleRect() {
  const z = state.zoom;
  const off = sheetOffset();
  const x = Math.max(0, (viewport.scrollLeft - off.x) / z);
  const y = Math.max(0, (viewport.scrollTop - off.y) / z);
  return {
    x,
    y,
    w: Math.min(state.docW - x, viewport.clientWidth / z),
    h: Math.min(state.docH - y, viewport.clientHeight / z),
  };
}

// A PDF 1.4 file of one page, W × H points, filled by the canvas as one JPEG.
async function canvasToPdfBlob(c) {
  const W = c.width;
  const H = c.height;
  const jpeg = await canvasBlob(c, 'image/jpeg', 0.92);
  const objs = pdfObjects();
  objs.add('<< /Type /Catalog /Pages 2 0 R >>');
  objs.add('<< /Type /Pages /Kids [3 0 R] /Count 1 >>');
  objs.add(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${W} ${H}] /Contents 4 0 R /Resources << /XObject << /Im0 5 0 R >> >> >>`);
  objs.add(pdfInlineStream('', `q ${W} 0 0 ${H} 0 0 cm /Im0 Do Q`));
  objs.addStream(`/Type /XObject /Subtype /Image /Width ${W} /Height ${H} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode`, jpeg);
  return objs.blob('1.4');
}

// `c`: a canvas or a promise of one. The clipboard write starts at once, inside the user's
// gesture, and takes the picture when it is ready; where the clipboard refuses, the picture is
// saved as a file instead.
async function copyCanvas(c) {
  const name = baseName() + '-capture.png';
  const png = Promise.resolve(c).then((canvas) => canvasBlob(canvas, 'image/png'));
  png.catch(() => {});
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
    toast('Copied to clipboard');
    return;
  } catch (e) {
    console.warn('The clipboard did not take the picture', e);
  }
  try {
    const blob = await png;
    toast('Clipboard not available — saved as PNG instead');
    downloadBlob(blob, name);
  } catch (e) {
    console.error('The picture could not be made', e);
    toast('Could not write the PNG');
  }
}

function copyRegion(r) {
  return copyCanvas(renderRegion(r));
}

const REGION_FORMATS = {
  png: { label: 'PNG', ending: '-area.png', encode: (c) => canvasBlob(c, 'image/png') },
  jpeg: { label: 'JPEG', ending: '-area.jpg', encode: (c) => canvasBlob(c, 'image/jpeg', 0.9) },
  pdf: { label: 'PDF', ending: '-area.pdf', encode: canvasToPdfBlob },
};

// The region renders while the user chooses the format; success is told once the file exists.
async function saveRegion(r) {
  const base = baseName();
  const rendered = renderRegion(r);
  rendered.catch(() => {});
  const fmt = await chooseFormat();
  const format = fmt && REGION_FORMATS[fmt];
  if (!format) return;
  try {
    const blob = await format.encode(await rendered);
    toast(`Area saved as ${format.label}`);
    downloadBlob(blob, base + format.ending);
  } catch (e) {
    console.error('The area could not be saved', e);
    toast(`Could not write the ${format.label}`);
  }
}

function copyView() {
  if (state.doc) copyRegion(visibleRect());
}
