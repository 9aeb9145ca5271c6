// Maps that keep what is slow to make (text widths, layouts, labels) from one repaint to the
// next. Past their bound they start afresh, so an endless run of new values cannot grow them.
class KeptMap extends Map {
  constructor(max) {
    super();
    this.max = max;
  }

  // Keeps value under key and answers it.
  keep(key, value) {
    if (this.size >= this.max) this.clear();
    this.set(key, value);
    return value;
  }
}
