// The object list of a PDF file and its serialisation with the cross-reference table. Object
// numbers are positions in the list, from 1. A text object is a dictionary (which may hold an
// inline ASCII stream); a stream object has binary bytes, a Blob that may still be in the making,
// and gets its /Length when the file is laid out. Byte offsets are counted in the same pass that
// lays the file out, and stream bytes are never copied.

function pdfObjects() {
  const objs = [];
  return {
    add(text) { objs.push({ text }); return objs.length; },
    // `dict`: the dictionary's entries before /Length; `bytes`: a Blob or a promise of one.
    addStream(dict, bytes) {
      // A failure is reported when the file is laid out, not as an unhandled rejection before.
      Promise.resolve(bytes).catch(() => {});
      objs.push({ dict, bytes });
      return objs.length;
    },
    set(num, text) { objs[num - 1].text = text; },
    // The finished file as a Blob of type application/pdf, once every stream's bytes are made.
    async blob() {
      const streams = await Promise.all(objs.map((o) => o.bytes));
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
        const bytes = streams[i];
        put(`${i + 1} 0 obj\n${bytes ? `<< ${o.dict} /Length ${bytes.size} >>` : o.text}\n`);
        if (bytes) { put('stream\n'); put(bytes); put('\nendstream\n'); }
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
