// The manual's content: its headings and its topics, read by help.html. Keys, defaults and limits are
// stated as the features themselves define them.
const HELP_CATS = [
  { id: 'start', title: 'Getting started', blurb: 'Opening drawings, bringing pictures in, and finding your way around.' },
  { id: 'markup', title: 'Marking up', blurb: 'Every tool for drawing on a drawing.' },
  { id: 'measure', title: 'Measuring', blurb: 'Real distances, areas, angles and counts, from a calibrated drawing.' },
  { id: 'review', title: 'Reviewing', blurb: 'Comments, clouds, stamps, layers and revision comparison.' },
  { id: 'edit', title: 'Changing what you have drawn', blurb: 'Selecting, moving, resizing, grouping and undoing.' },
  { id: 'issue', title: 'Saving and issuing', blurb: 'Saving projects, and getting the markup out to other people.' },
  { id: 'app', title: 'The application', blurb: 'Keyboard shortcuts, updates, and what happens if the program closes unexpectedly.' },
];

const HELP_TOPICS = [
  {
    id: 'open', cat: 'start', title: 'Opening a drawing, photo or PDF', keys: 'Ctrl+O',
    summary: 'Every way in, and what happens to each kind of file.',
    how: [
      'You can open pictures (JPG, PNG, GIF, BMP and WebP), PDFs, and the program\'s own project files.',
      'The file you open becomes the background of a sheet. Your marks lie over it, separate and editable, and the file itself is never altered. Each page of a PDF keeps its own markup.',
      'A project reopens with its calibration, layers, rotation and every mark still editable. Several drawings can be open at once, each in its own tab: opening a second file adds a tab.',
    ],
    flow: [
      'Open or drop a file.',
      'It becomes the background of a new sheet in its own tab.',
      'Mark it up.',
      'Save writes a project beside the drawing.',
    ],
    steps: [
      'Press the Open button or Ctrl+O. On the desktop a native file dialog opens, which also tells Save where the file lives.',
      'Or drag a file from Explorer: it opens when nothing is open; otherwise it is placed on the open drawing as a picture, where you dropped it.',
      'Or pick it in the file panel.',
      'Move between the pages of a PDF with the page arrows, or Page Up and Page Down.',
      'Close a drawing with the × on its tab; you are asked first when it has unsaved changes.',
    ],
  },
  {
    id: 'snip', cat: 'start', title: 'Snipping part of the screen', keys: 'Ctrl+Alt+C',
    summary: 'Grab any part of any window and paste it onto your drawing.',
    how: [
      'The screen freezes under a dimmed overlay. Drag a box over any part of any window and that area, at full size, goes to the clipboard; Ctrl+V places it on your drawing.',
      'It goes to the clipboard so that the same cut-out can also go into an email or a report, and nothing lands on your drawing unless you ask for it.',
      'Every monitor is covered, also when they use different display scaling, and a box may span screens. The picture is never written to disk.',
      'The key works from any program. Windows gives a key to the first program that asks for it, so another key may be in force; the program tells you which one.',
    ],
    flow: [
      'Press the snip key.',
      'The screen freezes and dims.',
      'Drag a box.',
      'The area is copied, and Ctrl+V in the program places it.',
    ],
    steps: [
      'Press the snip key: Ctrl+Alt+C unless you changed it.',
      'Drag a box over the area you want.',
      'Let go: the area is on the clipboard.',
      'Click into the program and press Ctrl+V. The picture lands on the sheet, selected, ready to drag or to resize by its corners.',
      'To cancel, press Esc or right-click; switching to another window cancels too. A click without dragging, or a box under 8 pixels wide or high, leaves the frozen screen up for another try.',
      'To change the key or switch it off, use the Snip button and its list, which shows the key really in force.',
    ],
  },
  {
    id: 'pictures', cat: 'start', title: 'Building a sheet from pictures',
    summary: 'Blank sheets, pasted photos, and several pictures on one page.',
    how: [
      'A blank sheet is a drawing whose background is white paper.',
      'Pictures you paste or drop become ordinary marks: you can move, resize, rotate, stack, group and undo them. That way you can assemble a page of photographs, or put a detail beside its plan.',
      'A picture keeps its shape when you drag a corner; hold Shift to stretch it. Pictures can go on PDFs and drawings too.',
    ],
    steps: [
      'Start a blank sheet from the start screen: A4, A3 or A1, portrait or landscape.',
      'Paste a picture with Ctrl+V, drop one, or snip one.',
      'Drag it into place; its corners keep its shape.',
      'Use Bring to front and Send to back (Ctrl+] and Ctrl+[) to stack pictures.',
      'To grow the paper, open the properties panel with nothing selected: the extra paper is added to the right and below.',
    ],
  },
  {
    id: 'around', cat: 'start', title: 'Finding your way around', keys: 'Ctrl+wheel · W · F4',
    summary: 'Zooming, panning, rotating the sheet, and the panels.',
    how: [
      'The drawing sits in a scrolling view; zooming with the wheel centres on the pointer.',
      'The properties panel down the left adapts to what you select. With nothing selected it shows the sheet and where Save will write.',
      'Rotation straightens scans; your annotations turn with the image.',
    ],
    steps: [
      'Zoom with Ctrl and the mouse wheel.',
      'Or use the + and − buttons, or the keys +, − and 0 (0 fits the sheet to the window).',
      'Press W, or the zoom-window button, and drag a box to zoom to it. F4 shows or hides the properties panel.',
      'Turn the drawing with the rotate buttons, the ±deg box or the 0° button.',
    ],
  },
  {
    id: 'draw', cat: 'markup', title: 'Pen, highlighter, lines and arrows', keys: 'P · H · L · A',
    summary: 'The freehand and straight-line tools, and how thickness works.',
    how: [
      'The pen draws freehand. The highlighter draws four times thicker and semi-transparent, so what is under it stays readable.',
      'Lines and arrows are dragged from point to point, and their ends can be moved afterwards.',
      'The default thickness and text height scale with the size of the drawing. They are shown on the toolbar, and you can always type your own.',
    ],
    steps: [
      'Press P, H, L or A to choose the pen, highlighter, line or arrow.',
      'Drag on the drawing; hold Shift to snap a line or arrow to 45°.',
      'Set the thickness in the thickness box; it restyles the selection too.',
      'Set the opacity in the opacity box; the pen and the highlighter each remember their own.',
    ],
    shots: [{ src: 'draw.png', caption: 'Pen, highlighter, line and arrow. The highlighter draws thicker and semi-transparent so what is under it stays readable.' }],
  },
  {
    id: 'shapes', cat: 'markup', title: 'Rectangles, ellipses and revision clouds', keys: 'R · E · C',
    summary: 'Closed shapes, and the fill, transparency and hatching they can carry.',
    how: [
      'Rectangles and ellipses are drawn from corner to corner. A revision cloud is drawn the same way and carries a note plate above it.',
      'The outline and the fill are coloured separately. A fill is solid at any transparency, or one of thirteen hatch patterns with its own colour and density.',
      'Hatch spacing is in drawing units. A pattern too fine to see is spaced out on screen, with a note saying so; exports always draw it true.',
    ],
    steps: [
      'Press R, E or C and drag.',
      'Hold Shift for a square or a circle.',
      'Set the outline and the fill in the properties panel.',
      'Choose a hatch pattern and its density; its colour is independent of the outline.',
      'Double-click a cloud to write its note; leave it blank for a plain cloud.',
    ],
    shots: [{ src: 'shapes.png', caption: 'A filled rectangle, a hatched one, a filled ellipse, and a revision cloud with its note plate.' }],
  },
  {
    id: 'text', cat: 'markup', title: 'Text notes and callouts', keys: 'T · K',
    summary: 'Typing on a drawing, formatting, and pointing at something.',
    how: [
      'Notes are typed in place, in an editor with a floating bar (bold, italic, underline, bullets, text height) that formats what you select.',
      'A callout is a note with a leader line, dragged from the thing it refers to.',
      'Notes wrap at a width you set by dragging the corner of the box.',
      'Superscript, subscript, fractions and a palette of symbols are on the floating bar too.',
    ],
    flow: [
      'Choose the tool.',
      'Click on the drawing; for a callout, drag from the subject.',
      'Type and format.',
      'Click outside to finish, or press Esc to discard.',
    ],
    steps: [
      'Press T for a note or K for a callout.',
      'Press Enter for a new line.',
      'Format a selection with the bar or with Ctrl+B, Ctrl+I and Ctrl+U; a swatch recolours the selection.',
      'Start a bullet with the button or by typing "- " at the start of a line; Enter continues the list, and Enter on an empty bullet ends it.',
      'Drag the corner of the box to set the width the text wraps at.',
      'Double-click a note, callout, dimension, stamp, cloud or pin to edit its text.',
    ],
    shots: [{ src: 'text.png', caption: 'A note wrapped to a set width, and a callout pointing at what it refers to.' }],
  },
  {
    id: 'style', cat: 'markup', title: 'Colours, thickness and copying a look', keys: 'M',
    summary: 'Setting the appearance of marks, and matching one to another.',
    how: [
      'Colour, thickness, text height and opacity are set with the same controls before you draw, or on what you have selected.',
      'The colour picker has a full palette and your recent colours, and each tool remembers its own colour.',
      'Match properties works like a format painter, and only matches like with like: a pin takes no colour, because its colour is its status.',
    ],
    steps: [
      'Set the values on the toolbar; they restyle the selection too.',
      'Open the colour drop-down; your recent colours are at the bottom.',
      'Press M or the brush button, then click each mark to match; press Esc to finish.',
      'The whole look is copied, including what the first mark lacks: matching a plain shape onto a hatched one removes the hatch.',
    ],
  },
  {
    id: 'zones', cat: 'markup', title: 'Zones and areas',
    summary: 'Marking regions on a drawing, rectangular or irregular.',
    how: [
      'A zone marks a region with a black edge and a transparent red, green, blue or orange fill.',
      'A polygon zone does the same for an irregular shape.',
      'Zones print no area figure; the area tools are the ones that measure.',
    ],
    steps: [
      'Choose one of the four zone buttons and drag.',
      'For an irregular region, choose the polygon zone and click its corners; close it on the first point, with a double-click or with Enter, or press Esc to cancel.',
      'For a measurement, use the area tools (see Areas, routes, angles and counts).',
    ],
    shots: [{ src: 'zones.png', caption: 'Two coloured zones and, below, an area — the zone marks a region, the area measures one.' }],
  },
  {
    id: 'calibrate', cat: 'measure', title: 'Calibrating a drawing',
    summary: 'Teaching the app the scale, so measurements come out in real units.',
    how: [
      'Nothing reads in real units until the program knows how many millimetres a pixel is.',
      'There are two ways: the sheet size and the scale ratio, for a clean plot (the long edge is matched to the long edge); or a dragged known length, for a crop, a photograph or an odd size.',
      'Once calibrated, dimensions measure themselves, areas print m² and routes their total run.',
      'The calibration is saved with the project.',
    ],
    flow: [
      'Calibrate first.',
      'Then measure.',
      'Calibrating again later updates the automatic dimensions already drawn.',
    ],
    steps: [
      'Press the Scale button and choose the sheet size and the ratio.',
      'Or press the ruler button, drag along a known length and type its real distance, such as "5000 mm" or "5 m".',
      'Check the result with a dimension across something you know.',
    ],
  },
  {
    id: 'dimensions', cat: 'measure', title: 'Dimensions', keys: 'D',
    summary: 'Dimension lines with extension lines, arrowheads and a readable value.',
    how: [
      'A dimension runs between two points, with extension lines, arrowheads and its value on a white plate.',
      'With a calibration and Auto on, it measures itself and follows its ends; otherwise you type the value.',
      'Every part of it can be adjusted afterwards.',
    ],
    steps: [
      'Press D and drag; hold Shift for 45°.',
      'The value is filled in for you, or you type it.',
      'Drag the handles to move the measured points, the offset of the dimension line and the ends of the extension lines.',
      'Double-click to retype the value; that turns Auto off for that dimension.',
    ],
    shots: [{ src: 'dimensions.png', caption: 'Dimensions with extension lines, arrowheads and the value on a backing plate so it stays legible over a drawing.' }],
  },
  {
    id: 'areas', cat: 'measure', title: 'Areas, routes, angles and counts', keys: 'G · U',
    summary: 'Quantities off a drawing: square metres, run lengths, angles and tallies.',
    how: [
      'The area tools, rectangle or polygon, print the area in m². A measured route prints its total run.',
      'The angle tool reads an angle from three clicks, calibrated or not.',
      'Counting drops a numbered mark at each click, under a category you name once on the toolbar. Each category keeps its own running total, and the totals go to the spreadsheet export.',
      'Without a calibration the figures are in pixels.',
    ],
    steps: [
      'Press the area button and drag a rectangle, or use the area polygon.',
      'Press G and click along a route; double-click or press Enter to finish.',
      'Press the angle button and click three times: arm, corner, arm. It finishes by itself.',
      'Press U, type the category in the toolbar box and click each item; changing the box starts a new category.',
    ],
    shots: [{ src: 'areas.png', caption: 'An area printing its square metres, and a measured route printing its total run.' }],
  },
  {
    id: 'pins', cat: 'review', title: 'Comment pins and the comment schedule', keys: 'N · S',
    summary: 'Numbered comments, their status, and getting them out as a list.',
    how: [
      'A pin is a numbered marker with a comment and an open or closed status. Pins are numbered in order across the whole document.',
      'The comment is shown beside the pin on the drawing.',
      'The comment schedule lists each pin\'s number, page, status and text, ready for an email or a spreadsheet.',
    ],
    flow: [
      'Drop pins while you review.',
      'Mark each one open or closed.',
      'Produce the schedule and send it.',
      'Reopening the project keeps the pins, their numbers and their statuses.',
    ],
    steps: [
      'Press N, click, type the comment and click away.',
      'Press S on a selected pin to switch it between Open and Closed; its colour follows.',
      'Double-click a pin to edit its comment.',
      'Press the Schedule button to produce the list and copy it.',
      'Use the Excel export for a workbook with the comments and the counts on separate sheets.',
    ],
    shots: [{ src: 'pins.png', caption: 'Comment pins with their comments shown on the drawing. Red is open, green is closed.' }],
  },
  {
    id: 'clouds', cat: 'review', title: 'Revision clouds and approval stamps', keys: 'C',
    summary: 'Marking what changed, and signing a drawing off.',
    how: [
      'A revision cloud rings a change and carries a note plate for the revision reference.',
      'An approval stamp is a bordered block (APPROVED, REJECTED, FOR COMMENT or REVIEWED) with your name, which is remembered, and today\'s date.',
      'Both can be scaled and rotated.',
    ],
    steps: [
      'Press C, drag a box over the change, and type the note or leave it blank.',
      'Press the stamp button, choose the stamp and click to place it; type your name the first time.',
      'Double-click a stamp to edit its name and date line.',
    ],
  },
  {
    id: 'layers', cat: 'review', title: 'Layers and comparing revisions',
    summary: 'Keeping reviewers apart, and seeing what changed between two issues.',
    how: [
      'Layers keep each reviewer\'s or discipline\'s markup apart. You choose the layer you draw on and show or hide each one; hidden layers are left out of exports.',
      'The compare overlay lays another revision over the open one. It is a viewing aid only: it is never saved or exported.',
    ],
    steps: [
      'Press the Layers button to add layers, choose the one you draw on, and show or hide each.',
      'Press Compare and choose the other revision; set the opacity slider, line it up with the nudge arrows, or switch on the difference view.',
      'Turn the overlay off afterwards with Remove overlay.',
    ],
  },
  {
    id: 'select', cat: 'edit', title: 'Selecting, moving and resizing', keys: 'V',
    summary: 'Picking things up, changing them, and the handles that appear.',
    how: [
      'The Select tool picks up and drags marks. A double-click from any tool selects a mark and opens its text.',
      'A selected mark shows white square handles (at its corners, its ends or every vertex) and a circular rotation grip.',
      'A box dragged from left to right takes what lies wholly inside it; from right to left, what it touches. Shift and a click adds a mark or takes it out.',
    ],
    steps: [
      'Press V and click a mark.',
      'Drag it to move it, a handle to resize it, or the grip to rotate it; Shift snaps the rotation to 15°.',
      'Drag a box, or Shift-click, to select several.',
      'Use the properties panel (F4) for exact values.',
      'Pictures keep their shape when you drag a corner, unless you hold Shift.',
    ],
  },
  {
    id: 'group', cat: 'edit', title: 'Grouping items together', keys: 'Ctrl+G / Ctrl+Shift+G',
    summary: 'Locking marks together so they move and resize as one.',
    how: [
      'Grouping ties marks together, so that a click on any of them picks up them all.',
      'A group shows one solid outline with four corner handles. Resizing is always proportional, line weights and text sizes included.',
      'A group holding a dimension, a measured route or an area does not resize, and the panel says so: a 10 % resize would be a 21 % change in area.',
    ],
    flow: [
      'Select two or more marks.',
      'Group them.',
      'They act as one when you move, colour, change layer, delete or copy.',
      'Ungroup them when needed.',
    ],
    steps: [
      'Drag a box or Shift-click to select the marks.',
      'Press Ctrl+G, the group button, or Group on the right-click menu.',
      'Drag a mark to move the group, or a corner to resize it.',
      'Alt+click, or a double-click, reaches one item inside the group.',
      'Press Ctrl+Shift+G to ungroup. Groups do not nest.',
    ],
    shots: [{ src: 'group.png', caption: 'A rectangle, a revision cloud, an arrow and a pin grouped: one outline round them all, with a handle at each corner.' }],
  },
  {
    id: 'undo', cat: 'edit', title: 'Undoing, deleting and backing out', keys: 'Ctrl+Z / Ctrl+Y · Del · Esc',
    summary: 'Getting out of things, and the safety net under all of it.',
    how: [
      'Every change can be undone; deleting a whole selection is one step.',
      'Esc backs out one level at a time.',
    ],
    steps: [
      'Press Ctrl+Z to undo and Ctrl+Y to redo.',
      'Press Delete, or the bin button, to delete the selection.',
      'Esc closes a dialog, then cancels a shape in progress, then returns to the Select tool, then clears the selection.',
      'The crossed-out bin removes every mark on every page after asking; Undo still brings them back.',
    ],
  },
  {
    id: 'save', cat: 'issue', title: 'Saving your work', keys: 'Ctrl+S / Ctrl+Shift+S',
    summary: 'Where Save writes, and why it never asks.',
    how: [
      'Save writes a project holding the source document and every mark.',
      'It never asks where. An opened project is written back in place. An opened drawing or PDF gets a project beside it under the same name, and is itself never changed.',
      'The only question is a one-time one: whether to overwrite, when a project of that name already lies there.',
      'Once the project has a place, auto-save writes to the same place on a timer.',
    ],
    steps: [
      'Press Ctrl+S.',
      'Use Save As, or Ctrl+Shift+S, to save under a new name; the project keeps that name.',
      'Save & exit saves every open drawing and closes.',
      'Turn on auto-save from its toolbar button, with an interval in minutes.',
      'The properties panel with nothing selected shows where Save will write.',
    ],
  },
  {
    id: 'pdf', cat: 'issue', title: 'Issuing a PDF',
    summary: 'A PDF whose comments are real comments the recipient can work with.',
    how: [
      'Every mark becomes a real PDF annotation: a rectangle a square annotation, an arrow a line, a pin a sticky note, a callout a callout.',
      'The recipient can navigate the comments, reply to them and tick them off.',
      'Each annotation carries its own appearance, so it looks the same in every viewer.',
      'Every page of a multi-page PDF is exported in its own size and orientation, and pictures are compressed to keep the file small.',
      'For markup that must not stay editable, there is a flattened export as well.',
    ],
    steps: [
      'Press the PDF button for a PDF with live comments.',
      'Press Export for a flattened PNG of the page.',
      'Use the save-area tool to save part of a drawing as PNG, JPEG or PDF.',
      'Hidden layers are left out.',
    ],
  },
  {
    id: 'excel', cat: 'issue', title: 'Exporting to Excel',
    summary: 'The comment schedule and the counts as a spreadsheet.',
    how: [
      'The workbook holds one sheet for the comment schedule and one for the counts by category with their totals. It is written directly as an .xlsx file that opens in Excel without conversion.',
      'The drawing\'s title names the workbook and both sheets, and its revision is added to the workbook\'s name; the title, number and revision head each sheet, so a folder of exports says what each file is.',
    ],
    steps: [
      'Fill in the drawing details with the Details button.',
      'Press the Excel button.',
      'Choose where to save.',
    ],
  },
  {
    id: 'keys', cat: 'app', title: 'All keyboard shortcuts',
    summary: 'Every shortcut in one place.',
    how: [
      'Tools are single letters and everything else is a Ctrl combination. Shortcuts do not fire while you type in a box or a note.',
    ],
    steps: [
      'Tools: V select, P pen, H highlighter, L line, A arrow, R rectangle, E ellipse, D dimension, T text, C cloud, N pin, K callout, U count, G route, W zoom window.',
      'Editing: Delete or Backspace, Ctrl+Z undo, Ctrl+Y redo, Ctrl+C copy, Ctrl+V paste, M match properties, Ctrl+G group, Ctrl+Shift+G ungroup, Ctrl+] front, Ctrl+[ back, S pin open or closed, Esc back out.',
      'Selecting: Shift+click adds or removes a mark, Alt+click reaches one item inside a group.',
      'Text: Ctrl+B bold, Ctrl+I italic, Ctrl+U underline.',
      'Files: Ctrl+O open, Ctrl+S save, Ctrl+Shift+S save as.',
      'View: Ctrl+wheel zoom, + and − zoom in and out, 0 fit, Page Up and Page Down pages, F4 properties, F1 help.',
      'Screen: Ctrl+Alt+C snips part of the screen; you can change it in the Snip box.',
    ],
  },
  {
    id: 'recovery', cat: 'app', title: 'If it closes unexpectedly',
    summary: 'The safety net, and what it can and cannot do.',
    how: [
      'Every open drawing is written to a private store while you work, and a normal close clears it, so the question is asked only after something went wrong.',
      'Drawings brought back are marked unsaved.',
      'It is a safety net, not a substitute for a saved project.',
    ],
    steps: [
      'Start the program: when there is work to recover, it asks once.',
      'Restore brings the drawings back as they were; save them properly at once.',
      'Discard deletes the kept work for good.',
      'Not now neither restores nor deletes it.',
    ],
  },
];

if (typeof window !== 'undefined') {
  window.HELP_CATS = HELP_CATS;
  window.HELP_TOPICS = HELP_TOPICS;
}
