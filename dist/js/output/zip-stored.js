// A ZIP archive whose entries are stored without compression: local header, name and data per
// entry, then the central directory and its end record. Times and dates are written as 0, so the
// same entries always give the same bytes. All numbers little-endian.

const ZIP_VERSION = 20;
const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

let CRC_TABLES = null;

// Eight tables, so that eight bytes are folded in per step instead of one.
function crcTables() {
  if (!CRC_TABLES) {
    CRC_TABLES = new Int32Array(8 * 256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
      CRC_TABLES[n] = c;
    }
    for (let n = 0; n < 256; n++) {
      for (let k = 1; k < 8; k++) {
        const prev = CRC_TABLES[(k - 1) * 256 + n];
        CRC_TABLES[k * 256 + n] = (prev >>> 8) ^ CRC_TABLES[prev & 0xff];
      }
    }
  }
  return CRC_TABLES;
}

function crc32(bytes) {
  const t = crcTables();
  const len = bytes.length;
  let c = -1;
  let i = 0;
  for (; i + 8 <= len; i += 8) {
    const a = c ^ (bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (bytes[i + 3] << 24));
    c = t[1792 + (a & 0xff)] ^ t[1536 + ((a >>> 8) & 0xff)] ^ t[1280 + ((a >>> 16) & 0xff)] ^ t[1024 + (a >>> 24)]
      ^ t[768 + bytes[i + 4]] ^ t[512 + bytes[i + 5]] ^ t[256 + bytes[i + 6]] ^ t[bytes[i + 7]];
  }
  for (; i < len; i++) c = t[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

// The fixed-size part of a local header (30 bytes) or a central record (46 bytes).
function zipHeader(central, nameLen, size, crc, offset) {
  const head = new DataView(new ArrayBuffer(central ? 46 : 30));
  let at = 0;
  const u16 = (v) => { head.setUint16(at, v, true); at += 2; };
  const u32 = (v) => { head.setUint32(at, v, true); at += 4; };
  u32(central ? 0x02014b50 : 0x04034b50);
  if (central) u16(ZIP_VERSION);
  u16(ZIP_VERSION);
  u16(0); // flags
  u16(0); // stored
  u16(0); // time
  u16(0); // date
  u32(crc);
  u32(size);
  u32(size);
  u16(nameLen);
  u16(0); // extra field
  if (central) {
    u16(0); // comment
    u16(0); // disk
    u16(0); // internal attributes
    u32(0); // external attributes
    u32(offset);
  }
  return head.buffer;
}

// UTF-8 bytes of a text or a list of texts. Encoding into room made beforehand measured several
// times faster than letting the encoder size its own result; most of a workbook is ASCII, so room
// for that comes first and grows only when a text needs more.
function utf8Bytes(texts) {
  const list = typeof texts === 'string' ? [texts] : texts;
  const encoder = new TextEncoder();
  let units = 0;
  for (const text of list) units += text.length;
  let room = new Uint8Array(units + 64);
  let at = 0;
  for (let k = 0; k < list.length; k++) {
    let text = list[k];
    for (;;) {
      const done = encoder.encodeInto(text, room.subarray(at));
      at += done.written;
      if (done.read === text.length) break;
      text = text.slice(done.read);
      units -= done.read;
      const grown = new Uint8Array(Math.max(room.length * 2, at + units * 3));
      grown.set(room.subarray(0, at));
      room = grown;
    }
    units -= text.length;
  }
  return room.subarray(0, at);
}

// files: [{name, data}], data a text or a list of texts (written as UTF-8) or bytes. → Blob typed as a workbook.
function zipStored(files) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const { name, data } of files) {
    const nameBytes = utf8Bytes(name);
    const bytes = data instanceof Uint8Array ? data : utf8Bytes(data);
    const crc = crc32(bytes);
    parts.push(zipHeader(false, nameBytes.length, bytes.length, crc, 0), nameBytes, bytes);
    central.push(zipHeader(true, nameBytes.length, bytes.length, crc, offset), nameBytes);
    offset += 30 + nameBytes.length + bytes.length;
  }
  const centralSize = central.reduce((sum, p) => sum + p.byteLength, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, end.buffer], { type: XLSX_MIME });
}
