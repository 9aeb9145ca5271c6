// The page's own database: the crash-recovery records and the file panel's remembered folder.
// Each call opens the database afresh, so no connection outlives a failure.

const IDB_NAME = 'annotator';
const IDB_STORE = 'kv';

function idbOpen() {
  return new Promise((resolve, reject) => {
    const req = indexedDB.open(IDB_NAME, 1);
    req.onupgradeneeded = () => req.result.createObjectStore(IDB_STORE);
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

// Opened (and closed) once while the rest of the page's scripts load, so that the reads at the end
// of start-up find the database open, or created on a first run, instead of waiting for it.
idbOpen().then((db) => db.close(), () => {});

// Runs one request in its own transaction; answers the request's result once the transaction is done.
// A write completes only once it is on the disk, so work reported kept survives a power cut too.
async function idbRun(mode, makeRequest) {
  const db = await idbOpen();
  try {
    return await new Promise((resolve, reject) => {
      const tx = db.transaction(IDB_STORE, mode, mode === 'readwrite' ? { durability: 'strict' } : undefined);
      const req = makeRequest(tx.objectStore(IDB_STORE));
      tx.oncomplete = () => resolve(req.result);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error('transaction aborted'));
    });
  } finally {
    db.close();
  }
}

function idbSet(key, value) {
  return idbRun('readwrite', (s) => s.put(value, key)).then(() => undefined);
}

// A deletion, never a put of an empty value, so no dead keys pile up.
function idbDel(key) {
  return idbRun('readwrite', (s) => s.delete(key)).then(() => undefined);
}

function idbGet(key) {
  return idbRun('readonly', (s) => s.get(key));
}

// Several keys read in one transaction, their values in the same order.
function idbGetEach(keys) {
  return idbRun('readonly', (s) => {
    const reads = keys.map((key) => s.get(key));
    return { get result() { return reads.map((r) => r.result); } };
  });
}

function idbKeys() {
  return idbRun('readonly', (s) => s.getAllKeys()).then((keys) => keys.map(String));
}
