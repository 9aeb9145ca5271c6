// The object list of a PDF file and its serialisation with the cross-reference table. An object is
// a dictionary text (which may hold an inline ASCII stream) or a dictionary text with binary stream
// bytes (a Blob or a typed array); object numbers are positions in the list, from 1. Byte offsets
// are counted in the same pass that lays the file out, and large stream bytes are never copied.

function pdfObjects() {
  const objs = [];
  return {
    add(text, bytes) { objs.push({ text, bytes }); return objs.length; },
    set(num, text) { objs[num - 1].text = text; },
    get count() { return objs.length; },
    // The finished file as a Blob of type application/pdf.
    blob() {
      const enc = new TextEncoder();
      const parts = [];
      let offset = 0;
      const put = (part) => {
        const p = typeof part === 'string' ? enc.encode(part) : part;
        parts.push(p);
        offset += p.size ?? p.byteLength;
      };
      put('%PDF-1.7\n');
      const offsets = objs.map((o, i) => {
        const at = offset;
        put(`${i + 1} 0 obj\n${o.text}\n`);
        if (o.bytes) { put('stream\n'); put(o.bytes); put('\nendstream\n'); }
        put('endobj\n');
        return at;
      });
      const xref = offset;
      const size = objs.length + 1;
      put(`xref\n0 ${size}\n0000000000 65535 f \n`
        + offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join('')
        + `trailer\n<< /Size ${size} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF`);
      return new Blob(parts, { type: 'application/pdf' });
    },
  };
}

// An ASCII stream held inline in its dictionary text; `dict` is the dictionary's entries
// before /Length.
function pdfInlineStream(dict, content) {
  return `<< ${dict}${dict ? ' ' : ''}/Length ${content.length} >>\nstream\n${content}\nendstream`;
}
