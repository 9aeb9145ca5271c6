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
    // The finished file (PDF `version`) as a Blob of type application/pdf, once every stream's bytes are made.
    // All text is ASCII, so its length in characters is its length in bytes; the text between two
    // streams goes into the Blob as one part.
    async blob(version = '1.7') {
      const streams = await Promise.all(objs.map((o) => o.bytes));
      const parts = [];
      let text = [];
      let offset = 0;
      const put = (t) => { text.push(t); offset += t.length; };
      const putBytes = (bytes) => { parts.push(text.join(''), bytes); text = []; offset += bytes.size; };
      put(`%PDF-${version}\n`);
      const offsets = objs.map((o, i) => {
        const at = offset;
        const bytes = streams[i];
        put(`${i + 1} 0 obj\n${bytes ? `<< ${o.dict} /Length ${bytes.size} >>` : o.text}\n`);
        if (bytes) { put('stream\n'); putBytes(bytes); put('\nendstream\n'); }
        put('endobj\n');
        return at;
      });
      const xref = offset;
      const size = objs.length + 1;
      put(`xref\n0 ${size}\n0000000000 65535 f \n`);
      for (const at of offsets) put(`${String(at).padStart(10, '0')} 00000 n \n`);
      put(`trailer\n<< /Size ${size} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF`);
      parts.push(text.join(''));
      return new Blob(parts, { type: 'application/pdf' });
    },
  };
}

// An ASCII stream held inline in its dictionary text; `dict` is the dictionary's entries
// before /Length.
function pdfInlineStream(dict, content) {
  return `<< ${dict}${dict ? ' ' : ''}/Length ${content.length} >>\nstream\n${content}\nendstream`;
}
