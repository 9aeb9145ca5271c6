// Encodes pictures as JPEG away from the page's thread, so that the next page renders meanwhile.
// Message in: {id, bitmap, quality}; out: {id, blob} or {id, error}. A null blob is an encode that
// failed (the engine answers so for pictures beyond its limits).
self.onmessage = async ({ data: { id, bitmap, quality } }) => {
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    // JPEG has no transparency: see-through parts come out white, as on paper.
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, bitmap.width, bitmap.height);
    ctx.drawImage(bitmap, 0, 0);
    bitmap.close();
    self.postMessage({ id, blob: await canvas.convertToBlob({ type: 'image/jpeg', quality }) });
  } catch (e) {
    self.postMessage({ id, error: String((e && e.message) || e) });
  }
};
