// Calibration: the real length of a dragged line gives the real units per document unit for the
// whole document. Not an undo step; saved with the document.

// "5,000 mm" → {value: 5000, unit: "mm"}. Commas are thousands separators, so "1,5 m" is 15 m;
// a missing unit is "mm". Null when no number leads the answer.
function readRealLength(answer) {
  const m = /^([\d.,]*)(.*)$/.exec(String(answer).trim());
  const digits = m[1].replace(/,/g, '');
  if (!/\d/.test(digits)) return null;
  const value = Number(digits);
  if (!Number.isFinite(value)) return null;
  return { value, unit: m[2].trim() || 'mm' };
}

function remeasureDimensions() {
  Object.values(state.pages).forEach((list) => (list || []).forEach((a) => {
    if (a && a.type === 'dim' && a.auto) a.text = formatMeasure(Math.hypot(a.x2 - a.x1, a.y2 - a.y1));
  }));
}

async function doCalibrate(length) {
  const answer = await askText('Set the scale',
    'Real length of the line you just drew. Include a unit if you like: 5000 mm, 3.6 m, 12 ft.', '');
  if (answer == null) {
    setTool('select');
    return;
  }
  const read = readRealLength(answer);
  if (!read || !(read.value > 0)) {
    toast('Could not read that value — calibration unchanged');
    return;
  }
  state.doc.calib = { scale: read.value / length, unit: read.unit };
  remeasureDimensions();
  setDirty(true);
  drawAnnotations();
  toast(`Calibrated — dimensions now measure automatically (${read.unit})`);
  setTool('dim');
}
