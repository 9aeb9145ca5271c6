// Listeners of the export and report controls: the export buttons, the count tally and the
// scale and details dialogs.
function initExports() {
  $('btnExport').addEventListener('click', () => exportPng());
  $('btnCopyView').addEventListener('click', () => copyView());
  $('btnExcel').addEventListener('click', () => exportWorkbook());
  $('btnSchedule').addEventListener('click', () => copySchedule());
  $('countCategory').addEventListener('input', (e) => {
    state.countCategory = e.target.value;
    updateCountTally();
  });
  wireScaleDialog();
  wireDetailsDialog();
}
