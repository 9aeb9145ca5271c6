// The browser's own share of a repaint: the canvas calls our painter makes for some marks are
// recorded once, then replayed straight onto the markup canvas with none of our code between them,
// rasterised before the clock stops. No painter that makes the same calls can be faster than that.

// Defines `benchReplay(marks, runs)` in the page: the median replay time in ms of painting `marks`
// at the current zoom.
export function installCanvasReplay(page) {
  return page.evaluate(() => {
    const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
    globalThis.benchReplay = (marks, runs) => {
      const calls = [];
      const recorder = new Proxy(annoCtx, {
        get(ctx, key) {
          const v = ctx[key];
          if (typeof v !== 'function') return v;
          return (...args) => {
            calls.push([false, key, args]);
            return v.apply(ctx, args);
          };
        },
        set(ctx, key, value) {
          calls.push([true, key, value]);
          ctx[key] = value;
          return true;
        },
      });
      screenContexts.add(recorder); // measured as the screen's canvas is: from the kept widths
      clearToDocUnits(annoCtx, annoCanvas, renderScale());
      startMarksPass();
      paintMarks(recorder, marks);
      const times = [];
      for (let r = 0; r < runs; r++) {
        const t = performance.now();
        clearToDocUnits(annoCtx, annoCanvas, renderScale());
        for (const [isSet, key, v] of calls) {
          if (isSet) annoCtx[key] = v;
          else annoCtx[key](...v);
        }
        annoCtx.getImageData(0, 0, 1, 1);
        times.push(performance.now() - t);
      }
      repaintAll();
      return median(times);
    };
  });
}
