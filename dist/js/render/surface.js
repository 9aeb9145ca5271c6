// The drawing surface of the markup painter. The screen canvas, the export canvases and the PDF
// recorder all serve exactly this list, so a painter that keeps to it draws the same everywhere.
// Coordinates are document units; angles radians, clockwise on screen.

// A whole turn, for full circles.
const TURN = Math.PI * 2;

// Operations the painter may call.
const SURFACE_OPS = Object.freeze([
  'save', 'restore', 'translate', 'rotate',
  'beginPath', 'moveTo', 'lineTo', 'closePath', 'rect', 'arc', 'ellipse',
  'fill', 'stroke', 'clip', 'fillRect', 'strokeRect', 'setLineDash',
  'fillText', 'measureText', 'drawImage',
]);

// Properties the painter may set, with the values it may give them (null: any value of the kind
// the property takes; colours are "#rgb", "#rrggbb" or rgba()).
const SURFACE_PROPS = Object.freeze({
  fillStyle: null,
  strokeStyle: null,
  lineWidth: null,
  lineCap: Object.freeze(['round', 'butt']),
  lineJoin: Object.freeze(['round']),
  globalAlpha: null,
  font: null,
  textAlign: Object.freeze(['left', 'center', 'start']),
  textBaseline: Object.freeze(['top', 'middle', 'alphabetic']),
  imageSmoothingQuality: Object.freeze(['high']),
});
