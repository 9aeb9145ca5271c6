// The comment schedule as plain text for an e-mail: to the clipboard, or to a text file when the
// clipboard refuses.

function scheduleText(rows) {
  const paged = state.doc.numPages > 1;
  const lines = rows.map((r) => `${r.num}. [${r.status === 'closed' ? 'Closed' : 'Open'}]`
    + (paged ? ` (page ${r.page})` : '') + ' ' + r.comment);
  return `Comment schedule — ${state.doc.name} — ${fmtDateTime()}\n\n${lines.join('\n')}`
    + `\n\nProduced with ${PRODUCT.name} — ${PRODUCT.vendor}`;
}

async function copySchedule() {
  if (!state.doc) return;
  const rows = buildSchedule();
  if (!rows.length) {
    if (countRows().length) exportWorkbook();
    else toast('No comment pins yet — place some with the pin tool');
    return;
  }
  const text = scheduleText(rows);
  try {
    await navigator.clipboard.writeText(text);
    toast(`Comment schedule (${rows.length} item${rows.length === 1 ? '' : 's'}) copied — paste it into your email`);
  } catch (e) {
    console.warn('The clipboard refused the schedule', e);
    downloadBlob(new Blob([text], { type: 'text/plain' }), baseName() + '-comments.txt');
    toast('Clipboard blocked — schedule saved as a text file instead');
  }
}
