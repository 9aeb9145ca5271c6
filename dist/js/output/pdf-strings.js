// PDF string literals. Content streams show text in the standard fonts' WinAnsi encoding, so
// `pdfStr` writes WinAnsi bytes as octal escapes and stays pure ASCII (a stream's length in
// characters is its length in bytes). Dictionary text that readers show to people (comments,
// authors, names) goes through `pdfText`, which keeps every character by switching to UTF-16BE.

// Characters above 255 that WinAnsi still holds, by code point.
const WINANSI = {
  0x2013: 0x96, 0x2014: 0x97, 0x2018: 0x91, 0x2019: 0x92, 0x201C: 0x93, 0x201D: 0x94,
  0x2022: 0x95, 0x2026: 0x85, 0x20AC: 0x80, 0x2122: 0x99, 0x2030: 0x89,
};

const pdfOctal = (byte) => '\\' + byte.toString(8).padStart(3, '0');

function pdfStr(s) {
  const text = String(s ?? '').replace(/\r\n/g, '\n');
  let out = '(';
  for (const ch of text) {
    const c = ch.codePointAt(0);
    if (ch === '\\' || ch === '(' || ch === ')') out += '\\' + ch;
    else if (ch === '\n' || ch === '\r') out += '\\n';
    else if (c < 128) out += ch;
    else if (c <= 255) out += pdfOctal(c);
    else out += pdfOctal(WINANSI[c] ?? 63);
  }
  return out + ')';
}

// A text string: plain ASCII as a literal, anything else as UTF-16BE with a byte-order mark
// (written in hex, so the file stays ASCII), which every reader decodes as Unicode.
function pdfText(s) {
  const text = String(s ?? '').replace(/\r\n/g, '\n');
  if (!/[^\x00-\x7f]/.test(text)) return pdfStr(text);
  let hex = '<FEFF';
  for (let i = 0; i < text.length; i++) hex += text.charCodeAt(i).toString(16).toUpperCase().padStart(4, '0');
  return hex + '>';
}
