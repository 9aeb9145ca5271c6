// Number forms of the PDF writer. PDF wants '.' as the decimal mark whatever the user's locale, so
// nothing here goes through toLocaleString: String() and toFixed() are locale-free.

// The nudge makes a decimal half that binary floating point stores a hair below (1.005 × 100 =
// 100.4999…) still round as written; it is far below anything a reader can show.
function pdfRoundScaled(v, scale) {
  return Math.round(v * scale + 1e-7);
}

// Operator numbers: the nearest hundredth (a half goes towards positive), shortest form.
// A value that rounds to zero is 0, never -0. Callers test finiteness first; 0 is the last guard.
function pdfNum(v) {
  if (!Number.isFinite(v)) return '0';
  const k = pdfRoundScaled(v, 100);
  return k === 0 ? '0' : String(k / 100);
}

// Dictionary numbers: exactly `places` decimals, an exact half rounded away from zero.
function pdfFixed(v, places) {
  if (!Number.isFinite(v)) v = 0;
  const scale = 10 ** places;
  const k = pdfRoundScaled(Math.abs(v), scale);
  return (k !== 0 && v < 0 ? '-' : '') + (k / scale).toFixed(places);
}

const pdfFix2 = (v) => pdfFixed(v, 2);
const pdfFix3 = (v) => pdfFixed(v, 3);
