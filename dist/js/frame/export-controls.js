// Listeners of the export and report controls: the export buttons, the count tally and the
// scale and details dialogs.
function initExports() {
  const on = (id, type, fn) => { const el = $(id); if (el) el.addEventListener(type, fn); };
  on('btnExcel', 'click', () => exportWorkbook());
  on('countCategory', 'input', (e) => {
    state.countCategory = e.target.value;
    updateCountTally();
  });
}
