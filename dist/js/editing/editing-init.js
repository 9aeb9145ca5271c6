// Installs the editing side's listeners on the frame's controls, the markup canvas and the editor.
function initEditing() {
  wireToolButtons();
  initStyleBoxes();
  initTextEditor();
  initDrawingTools();
  wireSheetButtons();
  wireRemoveAll();
  initContextMenu();
  initWindowPaste();
  initStyleBar();
  initPropsPanel();
  initTextBar();
  initLayers();
  initCompare();
  initToolToggles();
  initKeys();
}
