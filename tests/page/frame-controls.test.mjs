import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

// Every control of the frame as the page starts: selector, visible text (null: not checked),
// tooltip (null: none expected to matter), start state, and attributes that must hold.
// States: 'on' enabled and shown, 'off' disabled, 'hidden' not displayed, 'active' shown as chosen.
const zone = (c) => `[data-tool="zone"][data-zone="${c}"]`;
const tool = (t) => `.tool[data-tool="${t}"]`;
const CONTROLS = [
  // File group
  ['#btnFiles', 'Files', 'Show / hide the file browser panel', 'on'],
  ['#btnOpen', 'Open', 'Open image, PDF or saved project (Ctrl+O)', 'on'],
  ['#btnSave', 'Save', 'Save project — re-editable (Ctrl+S)', 'off'],
  ['#btnProps', 'Properties', 'Properties — show everything about the selected item in a panel you can edit (F4)', 'on'],
  ['#btnAutoSave', 'Auto', 'Auto-save is off. Click to turn it on.', 'on'],
  ['#btnSaveExit', 'Save & exit', 'Save everything and close Zentrel Markup', 'off'],
  ['#btnSaveAs', 'Save As', 'Save As — save this project under a different name (Ctrl+Shift+S)', 'off'],
  ['#btnExport', 'Export', 'Export current page as PNG with the markup burned in', 'off'],
  ['#btnDetails', 'Details', 'Drawing details — title, number and revision. Used to name the Excel export and its sheets, and saved with the project.', 'off'],
  ['#btnPdfComments', 'PDF', 'Export a PDF whose markup stays editable — it opens in Acrobat or Bluebeam as real comments that can be replied to, not a flattened picture', 'off'],
  ['#btnExcel', 'Excel', 'Export to Excel — the comment schedule and every count, each on its own named sheet, titled from the drawing details', 'off'],
  ['#btnSchedule', 'Schedule', 'Copy the numbered comment schedule (from the comment pins) to the clipboard, ready to paste into an email', 'off'],
  // Tool group
  ['#btnSnip', 'Snip', 'Snip — capture an area of the screen or another window (e.g. a web page) and open it here for annotating', 'on'],
  ['#btnPaste', 'Paste', 'Paste an image from the clipboard (Ctrl+V) — e.g. a Windows Win+Shift+S snip', 'on'],
  [tool('select'), '', 'Select / move (V)', 'on'],
  [tool('pen'), '', 'Pen — freehand (P)', 'on'],
  [tool('highlight'), '', 'Highlighter (H)', 'on'],
  [tool('line'), '', 'Line (L)', 'on'],
  [tool('polyline'), '', 'Polyline — click a point at each change of direction to draw a chain of straight segments; Enter or double-click finishes it, Esc cancels. Unlike the polygon zone it stays open and is not filled.', 'on'],
  [tool('arrow'), '', 'Arrow (A)', 'active'],
  [tool('rect'), '', 'Rectangle (R)', 'on'],
  [tool('ellipse'), '', 'Ellipse (E)', 'on'],
  ['#btnEllipseShade.shade-toggle', '', 'Shade ellipse — black outline with a transparent colour inside, like the zones. Press it then draw, or select an ellipse you already drew and press it. Pick a swatch to change the fill colour.', 'on'],
  [zone('#e53935'), '', 'Red zone — black edge, transparent fill', 'on'],
  [zone('#43a047'), '', 'Green zone — black edge, transparent fill', 'on'],
  [zone('#1e88e5'), '', 'Blue zone — black edge, transparent fill', 'on'],
  [zone('#fb8c00'), '', 'Orange zone — black edge, transparent fill', 'on'],
  [tool('area'), '', 'Area — drag a box that is filled in the current colour and shows the area it covers. Set the transparency with the opacity box. Needs a scale to read in real units.', 'on'],
  [tool('areapoly'), '', 'Area (polygon) — click round an irregular shape; click the first point, double-click or Enter closes it. Filled in the current colour and shows the area.', 'on'],
  [tool('polyzone'), '', 'Polygon zone — uses the selected zone colour; click to add points, then click the first point, double-click or press Enter to close (Esc cancels)', 'on'],
  [tool('dim'), '', 'Dimension (D) — drag between two points, then type on it; use Select to move ends, line and text', 'on'],
  [tool('cloud'), '', 'Revision cloud (C) — drag a box; a scalloped cloud marks the revised area', 'on'],
  [tool('callout'), '', 'Leader callout (K) — drag from the detail to where the note should sit, then type; the arrow and note move as one', 'on'],
  [tool('pin'), '', 'Comment pin (N) — click to place a numbered pin and type its comment; S toggles Open/Closed; the schedule button exports the numbered list', 'on'],
  [tool('angle'), '', 'Angle — click along one arm, then the corner, then along the other arm. The angle in degrees is written on the drawing.', 'on'],
  [tool('count'), '', 'Count (U) — click each item to tally it. Type what you are counting in the box beside this button; every click adds one to that category. Exports to Excel with the comment schedule.', 'on'],
  [tool('measure'), '', 'Measure route (G) — click points along a route; Enter or double-click finishes and labels the total length (uses the calibration)', 'on'],
  ['#btnStamp' + tool('stamp'), '', 'Stamp — APPROVED / REJECTED / FOR COMMENT / REVIEWED with date and initials; pick the stamp, then click to place', 'on'],
  ['#btnScale', '', 'Set the scale from the sheet size — pick A1, 1:50 and so on, instead of dragging along a known length', 'off'],
  [tool('calib'), '', 'Calibrate — drag along a feature of known length, then type its real length (e.g. 5000 mm); dimensions will then measure automatically', 'on'],
  ['#btnAutoDim', 'Auto', 'Auto-measure: ON — new dimensions read the real distance from the calibration. Click to turn off and type your own value on each new dimension instead.', 'active'],
  [tool('text'), '', 'Text (T)', 'on'],
  // Colour, size and text
  ['#swatches', null, null, 'on'],
  ['#customColor', null, 'Custom colour', 'on', { type: 'color', value: '#e53935' }],
  ['#strokeWidth', null, 'Line, pen and highlighter thickness — the highlighter draws at 4× this; changes the selected shape too', 'on', { type: 'number', min: '1', max: '60', step: '1', value: '4' }],
  ['#penAlpha', null, 'Pen / highlighter opacity % — pen and highlighter each remember their own value; changes the selected stroke too', 'on', { type: 'number', min: '10', max: '100', step: '5', value: '100' }],
  ['#textSize', null, 'Text height in pixels — type any value; changes the selected text or dimension too', 'on', { type: 'number', min: '8', max: '200', step: '2', value: '50' }],
  ['#btnBold > b', 'B', null, 'on'],
  ['#btnBold', 'B', 'Bold — applies to new text and to the selected text note', 'on'],
  ['#btnItalic > i', 'I', null, 'on'],
  ['#btnItalic', 'I', 'Italic — applies to new text and to the selected text note', 'on'],
  ['#btnUnderline > u', 'U', null, 'on'],
  ['#btnUnderline', 'U', 'Underline — applies to new text and to the selected text note', 'on'],
  // Shape style group: hidden until a fillable shape is selected
  ['#shapeStyleGroup', null, null, 'hidden'],
  ['#cpFill', null, 'Fill colour of the selected shape — independent of its outline', 'hidden'],
  ['#fillAlpha', null, 'Fill opacity % of the selected shape', 'hidden', { min: '10', max: '100', step: '5', value: '30' }],
  ['#btnFillOff', '∅', 'No fill — back to outline only', 'hidden'],
  ['#cpLine', null, 'Outline colour of the selected shape — independent of its fill', 'hidden'],
  ['#lineAlpha', null, 'Outline opacity % of the selected shape', 'hidden', { min: '10', max: '100', step: '5', value: '100' }],
  ['#hatchPick', null, 'Hatch pattern drawn over the fill — both can be used at once', 'hidden'],
  ['#cpHatch', null, 'Hatch colour — separate from the outline and the fill', 'hidden'],
  ['#hatchScale', null, 'Hatch density', 'hidden', { value: '1' }],
  ['#hatchAlpha', null, 'Hatch opacity %', 'hidden', { min: '10', max: '100', step: '5', value: '100' }],
  ['#hatchClampNote', 'approx', 'At this zoom the hatch is drawn wider apart than it really is, so you can still see it. Exports and prints use the true spacing.', 'hidden'],
  // Edit group
  ['#btnUndo', '', 'Undo (Ctrl+Z)', 'off'],
  ['#btnRedo', '', 'Redo (Ctrl+Y)', 'off'],
  ['#btnDelete', '', 'Delete selected (Del)', 'off'],
  ['#btnToFront', '', 'Bring the selected item in front of everything else (Ctrl+])', 'off'],
  ['#btnToBack', '', 'Send the selected item behind everything else (Ctrl+[)', 'off'],
  ['#btnMatch', '', "Match properties (M) — copy this item's look onto others of the same kind: text with text, lines with lines, shapes with shapes", 'off'],
  ['#btnGroup', '', 'Group (Ctrl+G) — lock the selected items together so they select, move and resize as one', 'off'],
  ['#btnUngroup', '', 'Break the group apart again (Ctrl+Shift+G)', 'off'],
  ['#btnClearAll', '', 'Remove ALL markup from every page — asks for confirmation first', 'off'],
  // Rotation group
  ['#btnRotL', '', 'Rotate image 90° anticlockwise (annotations move with it)', 'off'],
  ['#btnRotR', '', 'Rotate image 90° clockwise (annotations move with it)', 'off'],
  ['#rotAngle', null, 'Rotate by a typed angle in degrees — positive is clockwise; press Enter to apply', 'off', { type: 'number', step: 'any', placeholder: '±deg' }],
  ['#btnRotReset', '0°', 'Reset the image to its original rotation', 'off'],
  // Zoom group
  ['#btnZoomOut', '−', 'Zoom out (-)', 'on'],
  ['#zoomInfo', '100%', null, 'on'],
  ['#btnZoomIn', '+', 'Zoom in (+)', 'on'],
  ['#btnZoomFit', 'Fit', 'Fit to window (0)', 'on'],
  [tool('zoomwin'), '', 'Zoom window (W) — drag a box to zoom into that area', 'on'],
  // Capture group
  ['#btnCopyView', '', 'Copy the current view to the clipboard', 'off'],
  [tool('copywin'), '', 'Copy part of the drawing — drag a box and it is copied to the clipboard', 'on'],
  [tool('savewin'), '', 'Save part of the drawing — drag a box and choose PNG, JPEG or PDF', 'on'],
  // Layers group
  ['#btnLayers', '', "Layers — keep each reviewer's or discipline's markups separate; show or hide each layer", 'on'],
  ['#btnCompare', '', 'Compare — overlay another revision of this drawing with adjustable transparency or a difference view', 'off'],
  // Count group: shown only with the count tool
  ['#countGroup', null, null, 'hidden'],
  ['#countCategory', null, 'Name of the thing you are counting — e.g. Twin socket. Each name becomes its own tally and its own row in the Excel export.', 'hidden', { type: 'text', placeholder: 'What are you counting?' }],
  ['#countStart', null, 'The number the FIRST mark of a new tally gets. Leave at 1 to count normally, or set it to carry on from another drawing.', 'hidden', { type: 'number', min: '0', step: '1', value: '1' }],
  ['#countTally', '0', 'How many of this item are marked on the whole drawing', 'hidden'],
  // Page group: shown only for documents of more than one page
  ['#pageNav', null, null, 'hidden'],
  ['#btnPrevPage', '‹', 'Previous page', 'hidden'],
  ['#pageInfo', 'Page 1 / 1', null, 'hidden'],
  ['#btnNextPage', '›', 'Next page', 'hidden'],
  // Help group
  ['#helpGroup #btnHelp', 'Help', 'Help — searchable guide to every tool (F1)', 'on'],
  // File panel (hidden until shown)
  ['#sidebar', null, null, 'hidden'],
  ['#btnFolder', 'Open folder…', 'Choose a root folder — pick something high up such as your Desktop or a whole drive, and everything beneath it appears in the tree. Remembered for next time.', 'hidden'],
  ['#btnSbRefresh', '⟳', 'Re-scan the folder', 'hidden'],
  ['#dirTree', null, null, 'hidden'],
  ['#fileList', 'No folder open yet.Open one to browse its folders on the left, images, PDFs and saved projects below — then drag a file onto the canvas (or double-click it) to edit.', null, 'hidden'],
  ['#sbPreview #sbPreviewImg', null, null, 'hidden'],
  ['#sbPreview #sbPreviewName', null, null, 'hidden'],
  ['#sbResize', null, 'Drag to resize the panel', 'hidden'],
  // Properties panel (hidden until shown)
  ['#propsPanel', null, null, 'hidden'],
  ['#propsHead #propsTitle', 'Properties', null, 'hidden'],
  ['#propsHead #btnPropsClose', '×', 'Hide the properties panel', 'hidden'],
  ['#propsBody', null, null, 'hidden'],
  // Start screen
  ['#viewport #dropzone', null, null, 'on'],
  ['#dzBox[role="button"][tabindex="0"]', null, 'Click anywhere here to browse for a file', 'on'],
  ['#btnBrowse', 'Browse for a file…', null, 'on'],
  ['#dzRecent', null, null, 'hidden'],
  ['#btnCanvasA1L', 'A1 landscape', null, 'on'],
  ['#btnCanvasA1', 'A1 portrait', null, 'on'],
  ['#btnCanvasA3L', 'A3 landscape', null, 'on'],
  ['#btnCanvasA3', 'A3 portrait', null, 'on'],
  ['#btnCanvasA4L', 'A4 landscape', null, 'on'],
  ['#btnCanvasA4', 'A4 portrait', null, 'on'],
  // Stage (hidden while no document is open) and its children
  ['#viewport #stage', null, null, 'hidden'],
  ['#stage > canvas#docCanvas', null, null, 'hidden'],
  ['#stage > canvas#annoCanvas', null, null, 'hidden'],
  ['#stage > #textEntry[contenteditable="true"][spellcheck="false"]', null, null, 'hidden'],
  ['#stage > #ctxMenu', null, null, 'hidden'],
  ['#stage > #miniBar', null, null, 'hidden'],
  ['#mbDrag', '✥', 'Drag to move this note', 'hidden'],
  ['#mbB', 'B', 'Bold the selection (Ctrl+B)', 'hidden'],
  ['#mbI', 'I', 'Italic (Ctrl+I)', 'hidden'],
  ['#mbU', 'U', 'Underline (Ctrl+U)', 'hidden'],
  ['#mbBullet', '•', 'Bullet — toggle a bullet on the current line', 'hidden'],
  ['#mbSup', 'x2', 'Superscript — raises the selection, like m²', 'hidden'],
  ['#mbSub', 'x2', 'Subscript — lowers the selection, like H₂O', 'hidden'],
  ['#mbFrac', '½', 'Insert a fraction — type it like 3/4', 'hidden'],
  ['#mbSym', 'Ω', 'Insert a symbol — degree, diameter, plus-minus and more', 'hidden'],
  ['#mbSize', null, 'Text height (px) for this note', 'hidden', { type: 'number', min: '8', max: '200', step: '2' }],
  ['#symPop', null, null, 'hidden'],
  // Status bar
  ['#statusbar #fileInfo', 'No file loaded', null, 'on'],
  ['#statusbar #dirtyDot', '● unsaved changes', null, 'hidden'],
  ['#statusbar #hint', 'Drop a file to begin', null, 'on'],
  ['#statusbar #brandChip', 'Zentrel\u00a0Markupv2.9.2', 'About this product', 'on'],
  // Dialogs and overlays at body level, hidden until shown
  ['body > #askModal', null, null, 'hidden'],
  ['#askModal #askInput[spellcheck="false"]', null, null, 'hidden'],
  ['#askModal #askTitle', null, null, 'hidden'],
  ['#askModal #askHint', null, null, 'hidden'],
  ['#askModal #askRow', null, null, 'hidden'],
  ['body > #helpModal.app-modal', null, null, 'hidden'],
  ['#helpModal h2', 'Help', null, 'hidden'],
  ['#helpSearch', null, null, 'hidden', { placeholder: 'Search — e.g. dimension, stamp, rotate, calibrate, PDF…', spellcheck: 'false', autocomplete: 'off' }],
  ['#helpClose', 'Close', null, 'hidden'],
  ['#helpModal #helpResults', null, null, 'hidden'],
  ['#helpModal #helpFoot', null, null, 'hidden'],
  ['#helpModal #helpVerText', null, null, 'hidden'],
  ['#helpModal #btnCheckUpdate', 'Check for updates', null, 'hidden'],
  ['body > #aboutModal.app-modal', null, null, 'hidden'],
  ['#aboutModal img#aboutLogo', null, null, 'hidden', { alt: 'TZQ Zentrel' }],
  ['#aboutClose', 'Close', null, 'hidden'],
  ['body > #fmtModal:not(.app-modal)', null, null, 'hidden'],
  ['#fmtModal .fmt-title', 'Save area as…', null, 'hidden'],
  ['#fmtModal [data-fmt="png"]', 'PNG', null, 'hidden'],
  ['#fmtModal [data-fmt="jpeg"]', 'JPEG', null, 'hidden'],
  ['#fmtModal [data-fmt="pdf"]', 'PDF', null, 'hidden'],
  ['#fmtModal [data-fmt=""]', 'Cancel', null, 'hidden'],
  ['body > #scaleModal.app-modal', null, null, 'hidden'],
  ['#scaleModal .dlg-title', 'Set the scale', null, 'hidden'],
  ['#scaleModal .dlg-text', 'Tell it the sheet size and the drawing scale and every measurement works from that — no need to drag along a known length. Orientation is worked out for you.', null, 'hidden'],
  ['#dlgPaper', null, null, 'hidden', { value: '841x594' }],
  ['#dlgPaperCustom', null, null, 'hidden'],
  ['#dlgPaperW', null, null, 'hidden', { min: '10', max: '10000', value: '841' }],
  ['#dlgPaperH', null, null, 'hidden', { value: '594' }],
  ['#dlgScale', null, null, 'hidden', { value: '50' }],
  ['#dlgScaleCustom', null, null, 'hidden'],
  ['#dlgScaleNum', null, null, 'hidden', { min: '0.01', max: '100000', value: '75' }],
  ['#scaleModal #scalePreview', null, null, 'hidden'],
  ['#dlgScaleApply', 'Apply', null, 'hidden'],
  ['#dlgScaleCancel', 'Cancel', null, 'hidden'],
  ['body > #detailsModal.app-modal', null, null, 'hidden'],
  ['#detailsModal .dlg-title', 'Drawing details', null, 'hidden'],
  ['#dlgTitle', null, null, 'hidden', { maxlength: '80', placeholder: 'e.g. Level 1 power layout' }],
  ['#dlgNumber', null, null, 'hidden', { maxlength: '40', placeholder: 'e.g. A-101' }],
  ['#dlgRev', null, null, 'hidden', { maxlength: '12', placeholder: 'e.g. C' }],
  ['#dlgDetailsSave', 'Save', null, 'hidden'],
  ['#dlgDetailsCancel', 'Cancel', null, 'hidden'],
  ['body > #stampModal.app-modal', null, null, 'hidden'],
  ['#stampModal .fmt-title', 'Place a stamp', null, 'hidden'],
  ['#stampName', null, null, 'hidden', { maxlength: '40' }],
  ['#stampModal [data-stamp="APPROVED"]', 'APPROVED', null, 'hidden', { 'data-color': '#2e7d32' }],
  ['#stampModal [data-stamp="REJECTED"]', 'REJECTED', null, 'hidden', { 'data-color': '#c62828' }],
  ['#stampModal [data-stamp="FOR COMMENT"]', 'FOR COMMENT', null, 'hidden', { 'data-color': '#ef6c00' }],
  ['#stampModal [data-stamp="REVIEWED"]', 'REVIEWED', null, 'hidden', { 'data-color': '#1565c0' }],
  ['#stampModal [data-stamp=""]', 'Cancel', null, 'hidden'],
  ['body > #snipModal.app-modal', null, null, 'hidden'],
  ['#snipModal .fmt-title', 'Snip', null, 'hidden'],
  ['#snipCap[data-snip="cap"]', 'Drag a box over any part of the screen', null, 'hidden'],
  ['#snipGrab[data-snip="grab"]', 'Grab the whole window in front instead', null, 'hidden'],
  ['#snipWin[data-snip="win"]', 'Windows snip (Win+Shift+S) — drag on the live screen, then Ctrl+V here', null, 'hidden'],
  ['#snipKeyRow', 'Snip key', null, 'hidden'],
  ['#snipKeyRow select#snipKey', null, null, 'hidden'],
  ['#snipKeyNote', null, null, 'hidden'],
  ['#snipModal .fmt-cancel[data-snip=""]', 'Cancel', null, 'hidden'],
  ['#layersPanel.float-panel', null, null, 'hidden'],
  ['#layersPanel h3', 'Layers', null, 'hidden'],
  ['#layersPanel #layerRows', null, null, 'hidden'],
  ['#btnAddLayer', '+ New layer', null, 'hidden'],
  ['#comparePanel.float-panel', null, null, 'hidden'],
  ['#comparePanel h3', 'Compare overlay', null, 'hidden'],
  ['#cmpOpacity', null, null, 'hidden', { type: 'range', min: '5', max: '100', value: '50' }],
  ['#cmpDiff', null, null, 'hidden', { type: 'checkbox' }],
  ['label:has(#cmpDiff)', 'Difference view', null, 'hidden'],
  ['#comparePanel [data-nudge="-1,0"]', '◀', null, 'hidden'],
  ['#comparePanel [data-nudge="0,-1"]', '▲', null, 'hidden'],
  ['#comparePanel [data-nudge="0,1"]', '▼', null, 'hidden'],
  ['#comparePanel [data-nudge="1,0"]', '▶', null, 'hidden'],
  ['#comparePanel .fp-note', '(Shift = ×10)', null, 'hidden'],
  ['#btnCmpClose', 'Remove overlay', null, 'hidden'],
  ['body > #snipOverlay', null, null, 'hidden'],
  ['#snipOverlay canvas#snipCanvas', null, null, 'hidden'],
  ['#snipOverlay #snipHint', 'Now drag a box over the part you want — Esc cancels', null, 'hidden'],
  ['body > #dragOverlay', 'Drop to open', null, 'hidden'],
  ['body > #toast', '', null, 'on'],
  ['#compareInput', null, null, 'hidden', { type: 'file', accept: 'image/*,.pdf' }],
  ['#fileInput', null, null, 'hidden', { type: 'file', accept: 'image/*,.pdf,.zentrel,.json,.anno.json' }],
  ['#folderInput[webkitdirectory]', null, null, 'hidden', { type: 'file' }],
];

test('every control of the frame is present with its text, tooltip and start state, toolbar groups in order', async () => {
  const page = await session.open();
  const found = await page.evaluate((rows) => rows.map(([sel, , , , attrs]) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    const shown = el.checkVisibility(); // the message strip counts as shown: it is only transparent
    return {
      text: el.textContent.replace(/[ \t\r\n]+/g, ' ').trim(),
      title: el.getAttribute('title'),
      state: !shown ? 'hidden' : el.disabled ? 'off' : el.classList.contains('active') ? 'active' : 'on',
      attrs: Object.fromEntries(Object.keys(attrs || {}).map((a) => [a, a === 'value' ? el.value : el.getAttribute(a)])),
    };
  }), CONTROLS);
  const problems = [];
  CONTROLS.forEach(([sel, text, title, state, attrs = {}], i) => {
    const got = found[i];
    if (!got) { problems.push(`${sel}: missing`); return; }
    if (text !== null && got.text !== text) problems.push(`${sel}: text ${JSON.stringify(got.text)}`);
    if (title !== null && got.title !== title) problems.push(`${sel}: title ${JSON.stringify(got.title)}`);
    if (got.state !== state) problems.push(`${sel}: ${got.state}, expected ${state}`);
    for (const [a, v] of Object.entries(attrs)) if (got.attrs[a] !== v) problems.push(`${sel}: ${a}=${JSON.stringify(got.attrs[a])}`);
  });
  assert.deepEqual(problems, []);

  const { dupes, groups } = await page.evaluate(() => {
    const seen = new Map();
    for (const el of document.querySelectorAll('[id]')) seen.set(el.id, (seen.get(el.id) || 0) + 1);
    return {
      dupes: [...seen].filter(([, n]) => n > 1).map(([id]) => id),
      groups: [...document.querySelectorAll('#toolbar > .tb-group')].map((g) => g.id),
    };
  });
  assert.deepEqual(dupes, [], 'ids are unique');
  assert.deepEqual(groups, ['fileGroup', 'toolButtons', 'colourGroup', 'sizeGroup', 'shapeStyleGroup', 'editGroup',
    'rotateGroup', 'zoomGroup', 'captureGroup', 'layerGroup', 'countGroup', 'pageNav', 'helpGroup']);
});
