// Picture assets: payloads of placed pictures, stored once per distinct picture in state.assets
// ({mime, b64} by asset id) and decoded once, so the painter can draw them synchronously.

// Asset id → picture element (possibly still decoding).
let assetImgCache = {};
// Base64 payload → asset id, so the same picture pasted twice is stored once.
let assetByData = {};

function addAsset(mime, b64) {
  const known = assetByData[b64];
  if (known && state.assets[known]) return known;
  const id = 'as' + uid();
  state.assets[id] = { mime, b64 };
  assetByData[b64] = id;
  return id;
}

function assetImage(id) {
  if (!Object.hasOwn(assetImgCache, id)) {
    const asset = Object.hasOwn(state.assets, id) ? state.assets[id] : null;
    if (!asset) return null;
    const img = new Image();
    img.addEventListener('load', () => repaintAll());
    img.src = 'data:' + asset.mime + ';base64,' + asset.b64;
    assetImgCache[id] = img;
  }
  return assetImgCache[id];
}

// Settles when every placed picture of the document has loaded or failed.
function ensureAssetsReady() {
  const waits = [];
  for (const list of Object.values(state.pages)) {
    for (const a of list || []) {
      if (a.type !== 'image' || !a.assetId) continue;
      const img = assetImage(a.assetId);
      if (img && !img.complete) {
        waits.push(new Promise((resolve) => {
          img.addEventListener('load', resolve, { once: true });
          img.addEventListener('error', resolve, { once: true });
        }));
      }
    }
  }
  return Promise.all(waits).then(() => undefined);
}
