// The Excel export: the comment schedule and the count tallies, each on a sheet named from the
// drawing's title, with the drawing details at the head of each.

function workbookHeader() {
  const info = state.doc.info || {};
  return [
    ['Drawing', docTitle()],
    ['Drawing number', info.number || ''],
    ['Revision', info.rev || ''],
    ['File', state.doc.name],
    // Text, not a spreadsheet date: it reads the same in every program.
    ['Exported', fmtDateTime()],
    [],
  ];
}

function commentsSheet(schedule, paged) {
  const closed = schedule.filter((r) => r.status === 'closed').length;
  const rows = [
    ...workbookHeader(),
    paged ? ['Ref', 'Page', 'Status', 'Comment'] : ['Ref', 'Status', 'Comment'],
    ...schedule.map((r) => {
      const status = r.status === 'closed' ? 'Closed' : 'Open';
      return paged ? [r.num, r.page, status, r.comment] : [r.num, status, r.comment];
    }),
    [],
    ['Open items', schedule.length - closed],
    ['Closed items', closed],
  ];
  return { name: safeSheetName(docTitle() + ' comments', 'Comments'), rows };
}

function countsSheet(tallies, paged) {
  const rows = [
    ...workbookHeader(),
    paged ? ['Item', 'Count', 'Pages'] : ['Item', 'Count'],
    ...tallies.map((r) => (paged ? [r.cat, r.count, r.pages] : [r.cat, r.count])),
    [],
    ['Total', tallies.reduce((sum, r) => sum + r.count, 0)],
  ];
  return { name: safeSheetName(docTitle() + ' counts', 'Counts'), rows };
}

function exportWorkbook() {
  if (!state.doc) return;
  const schedule = buildSchedule();
  const tallies = countRows();
  if (!schedule.length && !tallies.length) {
    toast('Nothing to export yet — place some comment pins or counts first', 4500);
    return;
  }
  const paged = state.doc.numPages > 1;
  const sheets = [];
  if (schedule.length) sheets.push(commentsSheet(schedule, paged));
  if (tallies.length) sheets.push(countsSheet(tallies, paged));
  downloadBlob(xlsxBlob(sheets), titledExportName('.xlsx'));
  toast(`Exported ${sheets.length} sheet${sheets.length === 1 ? '' : 's'} to Excel`, 4000);
}
