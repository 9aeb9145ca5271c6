// Writes small PDFs for tests: one page per entry, each page filled with one colour. With
// brokenPageTree the document opens (its page count reads) but its page tree leads to no page;
// `comment` is written as a comment line after the header.
export function makePdf(pages, { brokenPageTree = false, comment = '' } = {}) {
  const objects = [];
  const add = (body) => { objects.push(body); return objects.length; };
  const catalog = add(null);
  const tree = add(null);
  const kids = [];
  for (const p of pages) {
    const [r, g, b] = p.rgb || [1, 1, 1];
    const content = `${r} ${g} ${b} rg 0 0 ${p.w} ${p.h} re f`;
    const stream = add(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
    kids.push(add(`<< /Type /Page /Parent ${tree} 0 R /MediaBox [0 0 ${p.w} ${p.h}] /Contents ${stream} 0 R /Resources << >> >>`));
  }
  const bogus = brokenPageTree ? add('42') : 0;
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${tree} 0 R >>`;
  const kidRefs = (brokenPageTree ? [bogus] : kids).map((k) => `${k} 0 R`).join(' ');
  objects[tree - 1] = `<< /Type /Pages /Kids [${kidRefs}] /Count ${pages.length} >>`;
  let out = '%PDF-1.4\n' + (comment ? `%${comment}\n` : '');
  const offsets = objects.map((body, i) => {
    const at = out.length;
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const o of offsets) out += `${String(o).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}
