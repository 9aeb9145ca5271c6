// The entries of the in-page help, in the order they are listed: category, title, shortcut chip and
// paragraphs. Keys, defaults and limits are stated as the features themselves define them.
const HELP = [
  { c: 'Getting started', t: 'Build a canvas from pasted pictures', k: 'Ctrl+V', b: [
    'Press Ctrl+V with a picture on the clipboard and it is placed on the drawing as a picture you can move, resize, turn and stack like any other markup.',
    'With no drawing open, a blank A3 landscape sheet is started first, so a paste always lands somewhere.',
    'Paste several pictures one after another to build up a sheet; each paste is one step that Ctrl+Z takes back.',
    'The Paste button on the toolbar does the same as Ctrl+V.',
  ] },
  { c: 'Getting started', t: 'Bring to front / send to back', k: 'Ctrl+] / Ctrl+[', b: [
    'Select markup and press Ctrl+] to bring it in front of everything else, or Ctrl+[ to send it behind everything else.',
    'The two buttons beside Undo and Redo do the same, and so does the right-click menu.',
  ] },
  { c: 'Drawing tools', t: 'Fill, transparency and hatch patterns', b: [
    'Select a rectangle, ellipse, cloud, zone or polygon and the Fill group appears on the toolbar.',
    'Pick a fill colour independent of the outline, and set the fill opacity from 10 to 100 %; new fills start at 30 %.',
    'The ∅ button takes the fill away again.',
    'Choose a hatch pattern to draw lines across the fill, each with its own colour and density.',
    'A pattern too fine to see at the current zoom is spaced out on screen, while exports always draw it true to size.',
  ] },
  { c: 'Drawing tools', t: 'Match properties (format painter)', k: 'M', b: [
    'Select a mark whose look you want to copy and press M: match mode starts.',
    'Click other marks of the same kind, one click each — text with text, lines with lines, shapes with shapes — and each takes on the first mark\'s look.',
    'Press M again or Esc to finish; the hint reads "Match properties finished".',
  ] },
  { c: 'Review tools', t: 'Text that wraps: resize the box', b: [
    'A text note, callout or pin comment wraps its lines at a width you set.',
    'While you type, drag the corner of the note\'s box to make it wider or narrower; the text wraps at that width from then on.',
  ] },
  { c: 'Review tools', t: 'Superscript, subscript, fractions and symbols', b: [
    'While you type a note, the mini toolbar above it offers superscript and subscript for the selected characters.',
    'The fraction button asks for a fraction, typed like 3/4, and inserts it stacked.',
    'The symbol button inserts characters that are hard to type, such as ° ± Ø and ².',
    'Bold (Ctrl+B), italic (Ctrl+I) and underline (Ctrl+U) work on the selected text too.',
    'All of these are kept when you save and appear the same in the PDF export.',
  ] },
  { c: 'Getting started', t: 'Open a drawing, photo or PDF', k: 'Ctrl+O', b: [
    'Press Ctrl+O or the Open button and pick a PDF, a picture (PNG, JPEG, GIF, BMP or WebP) or a saved project.',
    'Each file opens in its own tab; a PDF opens on its first page.',
  ] },
  { c: 'Getting started', t: 'Drag a picture or PDF straight in', b: [
    'Drag a file from your file manager onto the window and drop it when "Drop to open" shows.',
    'Dropped onto an open drawing, a picture or PDF is added to that drawing (a PDF as its first page); dropped when nothing is open, it opens.',
    'A project file always opens, in a tab of its own.',
    'Files from the file panel can be dragged onto the drawing the same way.',
  ] },
  { c: 'Getting started', t: 'Browse a folder of drawings (file panel)', b: [
    'Press Files to show or hide the file browser panel.',
    'Choose Open folder… and pick something high up such as your Desktop or a whole drive: everything beneath it appears in the tree, and the folder is remembered for next time.',
    'Click a file to open it, or drag it onto the drawing; ⟳ re-scans the folder.',
  ] },
  { c: 'Getting started', t: 'If it closes unexpectedly (recovery)', b: [
    'While you work, every open drawing is kept in a private store, and a normal close clears it.',
    'If the program closes without you saving, it asks at the next start whether to restore that work.',
    'Restore brings the drawings back as tabs, marked unsaved: save them straight away to be safe.',
    'Discard deletes the kept work for good.',
    'Not now neither restores nor deletes it.',
  ] },
  { c: 'Getting started', t: 'Selecting several things at once', b: [
    'With the Select tool (V), Shift+click adds a mark to the selection or takes it out again.',
    'Drag on empty paper to draw a selection window.',
    'Drag from left to right to select only what lies wholly inside the box.',
    'Drag from right to left to select everything the box touches.',
    'Clicking one mark of a group selects the whole group.',
    'Move the selection by dragging any selected mark; Del deletes it all.',
    'Ctrl+C copies the selection and Ctrl+V pastes it.',
    'Esc clears a multiple selection in one press.',
  ] },
  { c: 'Measuring', t: 'Measuring an area', b: [
    'The Area tool: drag a box that is filled in the current colour and shows the area it covers.',
    'Area (polygon): click round an irregular shape; click the first point, double-click or press Enter to close it.',
    'Both are filled in the current colour; set the transparency with the opacity box.',
    'The area needs a scale to read in real units: calibrate the drawing or set the scale from the sheet size first.',
    'Esc while you are clicking points cancels the shape.',
  ] },
  { c: 'Measuring', t: 'Setting the scale from the sheet size', b: [
    'Press the scale button, pick the sheet size (A0 to A4, or custom) and type the drawing scale, for example 1:50.',
    'Every measurement then works from that — there is no need to drag along a known length.',
    'The orientation of the sheet is worked out for you.',
    'Use it for PDFs printed to a standard sheet size; for photos and scans, calibrate instead.',
    'The scale is saved with the project.',
  ] },
  { c: 'Drawing tools', t: 'Counting items on a drawing', b: [
    'Choose the Count tool (U).',
    'Type what you are counting in the box beside the button, for example Twin socket.',
    'Every click on the drawing adds one numbered mark to that category.',
    'Each name becomes its own tally, in its own colour.',
    'Change the name to start counting something else; the earlier tally stays.',
    'The tally follows the marks: delete a mark or undo and the count goes down.',
    'The Excel export lists every count beside the comment schedule.',
  ] },
  { c: 'Drawing tools', t: 'Measuring an angle', b: [
    'Choose the Angle tool and click along one arm, then the corner, then along the other arm.',
    'The angle in degrees is written on the drawing.',
  ] },
  { c: 'Issuing your review', t: 'PDF that keeps your markup editable', b: [
    'Press PDF to export the drawing with your markup as real PDF comments, not a flattened picture.',
    'Every mark becomes its own comment with its own appearance, so it looks the same in every viewer.',
    'Acrobat, Bluebeam and other viewers list the comments, and people can select, edit and reply to them.',
    'Each page carries the drawing itself underneath, with no markup burned into it.',
    'Hidden layers are left out of the export.',
  ] },
  { c: 'Issuing your review', t: 'Exporting to Excel', b: [
    'Press Excel to save a workbook of your review.',
    'The comments sheet lists the comment pins: Ref, Status and Comment, with a Page column for a drawing of several pages.',
    'The counts sheet lists every count category as Item and Count, with a Total at the end.',
    'The workbook and its sheets are titled from the drawing details.',
    'Fill in Details (title, number and revision) first for a well-named file.',
  ] },
  { c: 'Drawing tools', t: 'Polyline — a chain of straight segments', b: [
    'Choose the Polyline tool and click a point at each change of direction.',
    'Enter or double-click finishes it; Esc cancels.',
    'Unlike the polygon zone it stays open and is not filled.',
  ] },
  { c: 'Drawing tools', t: 'Shading an ellipse', b: [
    'The Shade ellipse button draws ellipses with a black outline and a transparent colour inside, like the zones.',
    'Press it, then draw.',
    'Or select an ellipse you already drew and press it.',
    'Pick a swatch to change the fill colour.',
    'The button shows underlined while shading is on.',
    'Press it again to draw plain ellipses.',
  ] },
  { c: 'Getting started', t: 'Working on several drawings at once (tabs)', b: [
    'Every drawing you open gets its own tab above the drawing.',
    'Click a tab to switch; each tab keeps its own markup and undo history.',
    'A dot on a tab shows unsaved changes.',
    'Closing a tab with unsaved changes asks whether to save first.',
    'Save & exit saves every tab before closing.',
  ] },
  { c: 'Getting started', t: 'Snip part of the screen', k: 'Ctrl+Alt+C', b: [
    'In the desktop program press the snip key, Ctrl+Alt+C unless you changed it, from anywhere: the screen freezes under a dimmed overlay.',
    'Drag a box over the part you want; it goes to the clipboard, and Ctrl+V places it on the drawing.',
    'Esc, a right-click or switching to another window cancel the snip; a click without dragging leaves the frozen screen up for another try.',
    'Every screen is covered, also when they use different scaling.',
    'The key in force is shown in the Snip box, where you can choose another; when Windows has given the key to another program, the next free one is taken and the Snip box says so.',
  ] },
  { c: 'Getting started', t: 'Grab a whole window', b: [
    'In the Snip box, choose "Grab the whole window in front instead".',
    'The window of the other program in front is captured, trimmed to its visible frame and scaled to at most 2000 pixels on its longer side.',
    'It is placed on the current drawing, or on a new blank sheet when no drawing is open.',
  ] },
  { c: 'Getting started', t: 'Snip from a web page or another window', b: [
    'Press Snip and drag a box over any part of the screen, for example a web page.',
    'Or use the Windows snip (Win+Shift+S), drag on the live screen, then press Ctrl+V here.',
    'The snipped area is placed on the drawing ready for annotating.',
  ] },
  { c: 'Getting started', t: 'Paste a screenshot', k: 'Ctrl+V', b: [
    'Copy a screenshot in any program, then press Ctrl+V or the Paste button and it is placed on the drawing.',
  ] },
  { c: 'Drawing tools', t: 'Pen and highlighter', k: 'P / H', b: [
    'P chooses the pen for freehand lines; H chooses the highlighter, which draws at 4× the line thickness.',
    'Set the opacity from 10 to 100 % in the opacity box; the pen and the highlighter each remember their own value.',
  ] },
  { c: 'Drawing tools', t: 'Lines and arrows', k: 'L / A', b: [
    'L draws a straight line and A an arrow: press where it starts and drag to where it ends.',
    'With the Select tool, drag either end to move it.',
  ] },
  { c: 'Drawing tools', t: 'Rectangles and ellipses', k: 'R / E', b: [
    'R draws a rectangle and E an ellipse: drag from one corner to the other.',
    'Select one to give it a fill or a hatch pattern from the Fill group.',
  ] },
  { c: 'Drawing tools', t: 'Text notes and formatting', k: 'T', b: [
    'T chooses the Text tool: click on the drawing and type.',
    'Bold, italic and underline apply to new text and to the selected text note.',
    'Double-click a note to edit its text again.',
  ] },
  { c: 'Drawing tools', t: 'Bullet lists in a note', b: [
    'While typing a note, press the • button on the mini toolbar to turn the line into a bullet.',
    'Press it again to turn the bullet off.',
  ] },
  { c: 'Drawing tools', t: 'Colours, line thickness and text height', b: [
    'Pick a swatch, or the custom colour box, to colour new markup and the selected mark.',
    'Line thickness runs from 1 to 60 and applies to lines, the pen and the highlighter, and to the selected shape too.',
    'Text height runs from 8 to 200 pixels and changes the selected text or dimension too; each tool remembers its own colour and thickness.',
  ] },
  { c: 'Engineering tools', t: 'Colour zones (rectangular)', b: [
    'The red, green, blue and orange zones draw a box with a black edge and a transparent fill to mark a region.',
    'Zones show no area; use the Area tool when you need the area measured.',
  ] },
  { c: 'Engineering tools', t: 'Polygon zones (irregular areas)', b: [
    'The polygon zone uses the selected zone colour: click to add points, then click the first point, double-click or press Enter to close (Esc cancels).',
    'Like the rectangular zones it marks a region and shows no area.',
  ] },
  { c: 'Engineering tools', t: 'Dimensions', k: 'D', b: [
    'D chooses the Dimension tool: drag between two points, then type on it.',
    'With Auto-measure on, a calibrated drawing writes the real distance for you.',
    'Use Select to move the ends, the line and the text.',
  ] },
  { c: 'Engineering tools', t: 'Calibrate to measure real distances', b: [
    'Choose Calibrate and drag along a feature of known length.',
    'Type its real length, for example 5000 mm.',
    'Dimensions, areas and routes then measure in real units automatically.',
  ] },
  { c: 'Engineering tools', t: 'Type your own dimension value (Auto off)', b: [
    'Auto-measure is on at the start: new dimensions read the real distance from the calibration.',
    'Click Auto to turn it off and type your own value on each new dimension instead.',
  ] },
  { c: 'Engineering tools', t: 'Measure a route and areas', b: [
    'Measure route (G): click points along a route; Enter or double-click finishes it and labels the total length, using the calibration.',
    'The area tools show the area they cover, in real units once the drawing is calibrated.',
  ] },
  { c: 'Engineering tools', t: 'Leader callouts', b: [
    'Leader callout (K): drag from the detail to where the note should sit, then type; the arrow and the note move as one.',
  ] },
  { c: 'Review tools', t: 'Revision clouds', b: [
    'Revision cloud (C): drag a box and a scalloped cloud marks the revised area.',
    'Give it a fill or hatch from the Fill group like any other shape.',
  ] },
  { c: 'Review tools', t: 'Comment pins', b: [
    'Comment pin (N): click to place a numbered pin and type its comment.',
    'Select a pin and press S to switch it between Open and Closed; the schedule lists the numbered comments.',
  ] },
  { c: 'Review tools', t: 'Comment schedule for emailing', b: [
    'Press Schedule to copy the numbered comment schedule, made from the comment pins, to the clipboard.',
    'Paste it into an email or a document.',
  ] },
  { c: 'Review tools', t: 'Approval stamps', b: [
    'Choose the Stamp tool and pick APPROVED, REJECTED, FOR COMMENT or REVIEWED.',
    'Click to place it; the stamp carries the date and your initials.',
  ] },
  { c: 'Review tools', t: 'Layers for different reviewers', b: [
    'Press Layers to keep each reviewer\'s or discipline\'s markup separate; + New layer adds one.',
    'Show or hide each layer; hidden layers are left out of selections and exports.',
  ] },
  { c: 'Review tools', t: 'Compare two revisions', b: [
    'Press Compare and choose another revision of the drawing: it is laid over this one.',
    'Set the transparency from 5 to 100 % (50 at the start), or switch on Difference view; the nudge buttons line it up (Shift = ×10), and Remove overlay takes it away.',
  ] },
  { c: 'Editing', t: 'Select, move and edit anything', k: 'V', b: [
    'V chooses the Select tool: click a mark to select it and drag to move it.',
    'Double-click a mark, with any tool, to edit its text or values.',
  ] },
  { c: 'Editing', t: 'Resize and rotate', b: [
    'Drag a handle of the selected mark to resize or reshape it.',
    'Rectangles, ellipses, zones, clouds, stamps and pictures can be turned: drag the round grip above the mark.',
    'Each drag is one undo step.',
  ] },
  { c: 'Editing', t: 'Group items together', k: 'Ctrl+G / Ctrl+Shift+G', b: [
    'Select several marks and press Ctrl+G to group them.',
    'A group is selected, moved, resized and turned as one.',
    'Click any member of a group to select the whole group.',
    'Press Ctrl+Shift+G to ungroup the selected group.',
    'Groups are kept when you save.',
    'Grouping and ungrouping are each one undo step.',
    'The right-click menu offers Group and Ungroup too.',
  ] },
  { c: 'Editing', t: 'Back out of a tool', k: 'Esc', b: [
    'Esc backs out one step at a time: it closes an open dialog, ends match mode, cancels a shape you are clicking out, then a box being dragged, then clears a multiple selection.',
    'The next press chooses the Select tool, and the one after that clears the selection.',
  ] },
  { c: 'Editing', t: 'Delete markup', k: 'Del', b: [
    'Select markup and press Del or Backspace, or the Delete button.',
    'Ctrl+Z brings it back.',
  ] },
  { c: 'Editing', t: 'Undo and redo', k: 'Ctrl+Z / Ctrl+Y', b: [
    'Ctrl+Z undoes the last change and Ctrl+Y redoes it; every edit is one step, and the last 100 are kept.',
  ] },
  { c: 'View', t: 'Zoom and pan', k: 'Ctrl+wheel', b: [
    'Ctrl with the mouse wheel zooms about the pointer; + and - zoom in and out, 0 fits the sheet to the window.',
    'Zoom window (W): drag a box to zoom into that area.',
  ] },
  { c: 'View', t: 'Rotate the image', b: [
    'The rotate buttons turn the drawing 90° anticlockwise or clockwise; the markup moves with it.',
    'Or type an angle in degrees in the ±deg box, positive is clockwise, and press Enter.',
  ] },
  { c: 'View', t: 'Multi-page PDFs', k: 'PgUp / PgDn', b: [
    'PageUp and PageDown, or the ‹ and › buttons, show the previous or next page; each page keeps its own markup.',
  ] },
  { c: 'Files', t: 'Save your work (project file)', k: 'Ctrl+S', b: [
    'Ctrl+S saves a project file (.zentrel) that keeps every mark re-editable.',
    'The project holds the drawing itself, the markup, layers, pictures, calibration and details in one file.',
    'Open it again later with Ctrl+O to carry on where you left off.',
    'Ctrl+Shift+S, Save As, saves the project under a different name.',
    'Exports such as PDF and PNG are for issuing; keep the project to edit again.',
  ] },
  { c: 'Files', t: 'Save and exit', b: [
    'Save & exit saves everything and closes the program.',
    'Every tab with unsaved changes is saved first.',
    'If you cancel a save, nothing is closed and you see "Not closed — that save was cancelled".',
  ] },
  { c: 'Files', t: 'Auto-save', b: [
    'Auto-save is off at the start: click Auto and type the minutes between saves, from 1 to 120; 0 turns it off again.',
    'Auto-save writes to the file you last saved to, so save once first.',
    'While it is on, the Auto button shows it and its tooltip names the interval.',
  ] },
  { c: 'Files', t: 'Quick saving and recent files', k: 'Ctrl+S', b: [
    'Once a project has its place, Ctrl+S saves it there again without asking.',
    'The start screen lists your 8 most recent files; click one to open it again.',
  ] },
  { c: 'Editing', t: 'Move and reshape a note while typing', b: [
    'While typing, drag the ✥ grip on the mini toolbar to move the note.',
    'Drag the corner of the note\'s box to change the width it wraps at.',
  ] },
  { c: 'Editing', t: 'The properties panel', k: 'F4', b: [
    'F4 or the Properties button shows or hides the properties panel.',
    'It shows everything about the selected item and lets you edit it: colours, thickness, text, numbers and measurements.',
    'With nothing selected it shows the sheet.',
  ] },
  { c: 'Editing', t: 'Resizing pictures keeps their shape', b: [
    'Dragging a corner handle of a placed picture keeps its proportions.',
    'Pictures can be turned and stacked like any other markup.',
    'A picture used several times is stored once in the project.',
  ] },
  { c: 'Editing', t: 'Right-click for the everyday actions', b: [
    'Right-click a mark for its actions: Edit text, Copy, Match properties, Group or Ungroup, Bring to front, Send to back and Delete, and for a pin Mark as Open or Closed.',
    'Right-click empty paper for Paste here (when you have copied markup) and Select all on this page.',
  ] },
  { c: 'Files', t: 'Why PDF exports are a sensible size', b: [
    'The drawing under the markup is stored in the PDF as a compressed picture.',
    'The markup is stored as comments, which take very little room.',
    'Placed pictures are compressed too, to keep the file small.',
  ] },
  { c: 'Files', t: 'Export a finished markup', b: [
    'Export saves the current page as a PNG with the markup burned in, at full resolution.',
    'PDF exports a PDF whose markup stays editable; Excel exports the schedule and counts.',
  ] },
  { c: 'Files', t: 'Save or copy part of a drawing', b: [
    'Copy part of the drawing: drag a box and it is copied to the clipboard; the copy-view button copies what you see.',
    'Save part of the drawing: drag a box and choose PNG, JPEG or PDF.',
  ] },
  { c: 'Files', t: 'Unsaved changes', b: [
    'A dot shows unsaved changes, and you are asked before a drawing with unsaved changes is closed.',
  ] },
  { c: 'Getting started', t: 'Which version am I on, and updates', k: 'F1', b: [
    'The version is shown at the foot of this help and in the About box.',
    'The desktop program offers updates when you open it and never installs one without asking.',
    'This browser version does not update itself.',
  ] },
  { c: 'Keyboard', t: 'All keyboard shortcuts', b: [
    'Tools: V select, P pen, H highlighter, L line, A arrow, R rectangle, E ellipse, D dimension, T text, W zoom window.',
    'Review tools: C cloud, N comment pin, K callout, U count, G measure route.',
    'Editing: Ctrl+Z undo, Ctrl+Y redo, Ctrl+C copy, Ctrl+V paste, Del delete, Ctrl+] front, Ctrl+[ back, Ctrl+G group, Ctrl+Shift+G ungroup, M match properties, S pin open/closed, Esc back out.',
    'Text: Ctrl+B bold, Ctrl+I italic, Ctrl+U underline.',
    'Files: Ctrl+O open, Ctrl+S save, Ctrl+Shift+S save as, F1 or ? for help, F4 properties.',
    'View: + or = zoom in, - zoom out, 0 fit, Ctrl+wheel zoom, PageUp / PageDown pages.',
    'Shapes: Enter finishes a polygon, route, polyline or angle; Esc cancels it.',
  ] },
];
