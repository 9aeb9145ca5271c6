// Pictures of the annotated PDF: each page's drawing as one JPEG filling the page, and the placed
// pictures its marks show, embedded once per page at the size the page needs (at most
// PDF_IMG_PPU pixels per document unit, never enlarged), with a soft mask where they are see-through.

const PDF_PAGE_QUALITY = 0.85;
const PDF_IMG_QUALITY = 0.82;
const PDF_IMG_PPU = 1.0;
// The engine's limits: beyond them a canvas silently draws nothing and encodes to null.
const PDF_CANVAS_AREA_MAX = 16384 * 16384;
const PDF_JPEG_SIDE_MAX = 65500;

function pdfCheckSize(w, h) {
  if (w * h > PDF_CANVAS_AREA_MAX || w > PDF_JPEG_SIDE_MAX || h > PDF_JPEG_SIDE_MAX) {
    throw new Error(`A picture of ${w} × ${h} pixels is too large to export`);
  }
}

// One page's drawing, rendered on its own (never taken from the screen), turned and grown as the
// page bitmap is, so that mark coordinates line up. → {canvas, W, H, opaque, spent}; an unturned
// picture on ungrown paper comes back as the decoded picture itself, the one page that may be
// see-through; every other canvas is made for this call alone (`spent`).
async function pageImageFor(pageNo, doc = state.doc) {
  const src = await pageSource(doc, pageNo);
  // An unturned page is its source as it stands: copying a whole page costs as much as encoding it.
  const upright = doc.rotation ? rotatedBitmap(src, doc.rotation) : src;
  const W = upright.naturalWidth || upright.width;
  const H = upright.naturalHeight || upright.height;
  const grow = doc.sheetGrow || 1;
  if (grow <= 1) return { canvas: upright, W, H, opaque: upright !== doc.img, spent: upright !== doc.img };
  pdfCheckSize(Math.round(W * grow), Math.round(H * grow));
  const canvas = whiteSheet(Math.round(W * grow), Math.round(H * grow));
  canvas.getContext('2d').drawImage(upright, 0, 0);
  return { canvas, W: canvas.width, H: canvas.height, opaque: true, spent: true };
}

// The decoded placed pictures of one page's marks, each once, with the size to embed it at.
// Synchronous: it asks the asset store, which must be the exported document's.
function pdfPagePictures(anns) {
  const most = new Map();
  const placed = anns.filter((a) => a.type === 'image' && a.assetId);
  for (const a of placed) {
    const m = most.get(a.assetId) || { w: 0, h: 0 };
    most.set(a.assetId, { w: Math.max(m.w, Math.abs(a.x2 - a.x1) || 0), h: Math.max(m.h, Math.abs(a.y2 - a.y1) || 0) });
  }
  const pictures = [];
  const seen = new Set();
  for (const a of placed) {
    const img = assetImage(a.assetId);
    if (!img || !img.complete || !img.naturalWidth || seen.has(img)) continue;
    seen.add(img);
    const nw = img.naturalWidth, nh = img.naturalHeight;
    const { w, h } = most.get(a.assetId);
    const need = Math.max(w, h ? (h * nw) / nh : 0) * PDF_IMG_PPU;
    const f = need ? Math.min(1, need / nw) : 1;
    pictures.push({ img, iw: Math.max(1, Math.round(nw * f)), ih: Math.max(1, Math.round(nh * f)) });
  }
  return pictures;
}

function pdfScaled(img, iw, ih) {
  pdfCheckSize(iw, ih);
  const c = Object.assign(document.createElement('canvas'), { width: iw, height: ih });
  const ctx = c.getContext('2d');
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(img, 0, 0, iw, ih);
  return c;
}

// Alpha of every pixel, or null when the sampled pixels (every fourth) are all near opaque.
function pdfAlphaBytes(canvas) {
  let data;
  try {
    data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  } catch {
    return null;
  }
  let seeThrough = false;
  for (let i = 3; i < data.length; i += 16) if (data[i] < 250) { seeThrough = true; break; }
  if (!seeThrough) return null;
  const alpha = new Uint8Array(data.length / 4);
  for (let i = 0; i < alpha.length; i++) alpha[i] = data[4 * i + 3];
  return alpha;
}

async function pdfDeflate(bytes) {
  return new Response(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'))).blob();
}

// Adds one placed picture (and its mask) to the file; → its object number. The bytes are made
// while the export goes on.
function pdfEmbedPicture(objs, { img, iw, ih }) {
  const scaled = pdfScaled(img, iw, ih);
  const alpha = pdfAlphaBytes(scaled);
  const head = `/Type /XObject /Subtype /Image /Width ${iw} /Height ${ih}`;
  let smask = '';
  if (alpha) {
    const mask = objs.addStream(`${head} /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode`, pdfDeflate(alpha));
    smask = ` /SMask ${mask} 0 R`;
  }
  // The encoder lays it on white, so see-through parts are white under the mask.
  const jpeg = pdfJpeg(scaled, PDF_IMG_QUALITY);
  return objs.addStream(`${head} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode${smask}`, jpeg);
}
