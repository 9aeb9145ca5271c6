// A ZIP archive whose entries are stored without compression: local header, name and data per
// entry, then the central directory and its end record. Times and dates are written as 0, so the
// same entries always give the same bytes. All numbers little-endian.

const ZIP_VERSION = 20;
const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

let CRC_TABLE = null;

function crcTable() {
  if (!CRC_TABLE) {
    CRC_TABLE = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
      CRC_TABLE[n] = c >>> 0;
    }
  }
  return CRC_TABLE;
}

function crc32(bytes) {
  const table = crcTable();
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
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

// UTF-8 bytes of a text. Encoding into room made beforehand measured several times faster than
// letting the encoder size its own result; most of a workbook is ASCII, so room for that comes
// first and a text that needs more is encoded again with room for the worst case.
function utf8Bytes(text) {
  const encoder = new TextEncoder();
  let room = new Uint8Array(text.length + 64);
  let done = encoder.encodeInto(text, room);
  if (done.read < text.length) {
    room = new Uint8Array(text.length * 3);
    done = encoder.encodeInto(text, room);
  }
  return room.subarray(0, done.written);
}

// files: [{name, data}], data a text (written as UTF-8) or bytes. → Blob typed as a workbook.
function zipStored(files) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const { name, data } of files) {
    const nameBytes = utf8Bytes(name);
    const bytes = typeof data === 'string' ? utf8Bytes(data) : data;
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
