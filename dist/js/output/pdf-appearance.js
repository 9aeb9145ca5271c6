// Appearance streams: each mark is replayed through the markup painter into a PDF recorder, so a
// viewer shows it as the screen does. The form's space is the page's (y up); one matrix flips the
// painter's y-down document units into it.

const PDF_BASE_FONTS = { FH: 'Helvetica', FHB: 'Helvetica-Bold', FHO: 'Helvetica-Oblique', FHBO: 'Helvetica-BoldOblique' };

function pdfFontDict(face) {
  return `<< /Type /Font /Subtype /Type1 /BaseFont /${PDF_BASE_FONTS[face]} /Encoding /WinAnsiEncoding >>`;
}

// Text widths measured during one export; cleared as each begins, so fonts that finish loading
// later are picked up.
const pdfWidths = new Map();

// Records mark `a`; null when the painter failed on it (a damaged mark keeps its annotation but
// gets no appearance, rather than ending the export).
function pdfRecordMark(a, imgNames) {
  const rec = PdfRecorder(screenMeasureCtx(), imgNames, pdfWidths);
  const wasExporting = exportMode;
  exportMode = true;
  try {
    drawAnn(rec, a);
    return rec.result();
  } catch (e) {
    console.warn('A damaged mark was exported without its appearance', a && a.id, e);
    return null;
  } finally {
    exportMode = wasExporting;
  }
}

// → {box, rect, content, resources, imageNames} or null when the mark has no box or no recording.
// `resources` lacks the pictures: only the file builder knows their object numbers.
function buildAppearance(a, H, imgNames) {
  const rec = pdfRecordMark(a, imgNames);
  if (!rec) return null;
  const box = apBounds(a, rec.extents);
  if (!box) return null;
  const resources = [];
  if (rec.fonts.length) resources.push(`/Font << ${rec.fonts.map((f) => `/${f} ${pdfFontDict(f)}`).join(' ')} >>`);
  if (rec.alphas.length) {
    resources.push(`/ExtGState << ${rec.alphas.map((k) => `/Ga${k} << /ca ${pdfFix2(k / 100)} /CA ${pdfFix2(k / 100)} >>`).join(' ')} >>`);
  }
  return {
    box,
    rect: pdfRectOf(box, H),
    content: `q 1 0 0 -1 0 ${pdfFix2(H)} cm\n${rec.ops}\nQ`,
    resources,
    imageNames: rec.images,
  };
}
