// Local storage and IndexedDB written in one run of the program are there in the next.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tempHome, runHost } from './host-harness.mjs';

const home = tempHome();

const IDB = `
function openDb() {
  return new Promise((resolve, reject) => {
    const req = indexedDB.open('annotator', 1);
    req.onupgradeneeded = () => { if (!req.result.objectStoreNames.contains('kv')) req.result.createObjectStore('kv'); };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}
function tx(db, mode, fn) {
  return new Promise((resolve, reject) => {
    const t = db.transaction('kv', mode);
    const out = fn(t.objectStore('kv'));
    t.oncomplete = () => resolve(out.result);
    t.onerror = () => reject(t.error);
  });
}
`;

test('web storage survives a restart', { timeout: 240000 }, async () => {
  const written = await runHost({
    home,
    script: IDB + `afterLoad(async () => {
      localStorage.setItem('e2e-key', 'kept ✓');
      const db = await openDb();
      await tx(db, 'readwrite', (s) => s.put({ n: 42 }, 'e2e-record'));
      // Local storage reaches disk within about a second.
      await new Promise((r) => setTimeout(r, 2000));
      report({ origin: location.origin });
    });`,
  });
  assert.equal(written.value.origin, 'zentrel://app');

  const read = await runHost({
    home,
    script: IDB + `afterLoad(async () => {
      const db = await openDb();
      const record = await tx(db, 'readonly', (s) => s.get('e2e-record'));
      report({ local: localStorage.getItem('e2e-key'), record });
    });`,
  });
  assert.deepEqual(read.value, { local: 'kept ✓', record: { n: 42 } });
});
