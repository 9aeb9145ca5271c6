// Encodes pictures as JPEG away from the page's thread, so that the next page renders meanwhile.
// One picture at a time. Message in: {bitmap, quality, opaque}; out: {blob} or {error}. A null
// blob is an encode that failed (the engine answers so for pictures beyond its limits).
self.onmessage = async ({ data: { bitmap, quality, opaque } }) => {
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    if (opaque) {
      // Handed over as it stands: no copy of the pixels.
      canvas.getContext('bitmaprenderer').transferFromImageBitmap(bitmap);
    } else {
      // JPEG has no transparency: see-through parts come out white, as on paper.
      const ctx = canvas.getContext('2d');
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(0, 0, bitmap.width, bitmap.height);
      ctx.drawImage(bitmap, 0, 0);
    }
    bitmap.close();
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality });
    // The pixels go now rather than whenever this worker collects its garbage.
    canvas.width = 0;
    canvas.height = 0;
    self.postMessage({ blob });
  } catch (e) {
    self.postMessage({ error: String((e && e.message) || e) });
  }
};
