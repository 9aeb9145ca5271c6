// The host's script object, injected at document start into every page of ours: one frozen global
// through which the page calls host commands, hears host events and reaches its window.
(() => {
  'use strict';
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zentrel;
  if (!channel || window.zentrelHost) return;
  // Taken now, before any page script could replace them.
  const post = channel.postMessage.bind(channel);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const fetchBulk = window.fetch.bind(window);

  // File names need not be UTF-8: the host writes each byte that is not part of valid UTF-8 as a lone
  // surrogate U+DC80–U+DCFF. Such a character goes back as NUL and the byte's Latin-1 character, which
  // JSON carries as text and the host turns into the byte again.
  const loneByte = /(?<![\uD800-\uDBFF])[\uDC80-\uDCFF]/g;
  const byteBack = (c) => '\u0000' + String.fromCharCode(c.charCodeAt(0) - 0xDC00);
  const toHost = (key, value) => (typeof value === 'string' ? value.replace(loneByte, byteBack) : value);

  // The host answers every call with a JSON envelope: {ok, value} or {ok: false, error}. A large
  // or binary answer is fetched from our scheme, which carries bytes much faster than messages:
  // {ok, bulk} names raw bytes, {ok, file: {name, path}, bulk} a file's contents. Only JSON
  // travels to the host; the page's arguments are serialised here.
  function send(cmd, args) {
    let message;
    try {
      message = stringify({ cmd: String(cmd), args: args === undefined ? {} : args }, toHost);
    } catch (e) {
      return Promise.reject(new Error('The arguments of command ' + cmd + ' cannot be sent: ' + e.message));
    }
    return post(message).then(async (reply) => {
      const answer = parse(reply);
      if (!answer.ok) throw new Error(answer.error);
      if (!('bulk' in answer)) return answer.value;
      const response = await fetchBulk('/__bulk/' + answer.bulk);
      if (!response.ok) throw new Error('The answer of command ' + cmd + ' was lost on its way to the page.');
      if (!answer.file) return new Uint8Array(await response.arrayBuffer());
      return { name: answer.file.name, path: answer.file.path, data_b64: await base64Of(response.body) };
    });
  }

  // A file's contents are encoded while they arrive: the transfer is bound by the scheme's
  // small reads, which leaves the page free to encode the chunks already here.
  async function base64Of(body) {
    const reader = body.getReader();
    const parts = [];
    let carry = new Uint8Array(0);  // the last chunk's bytes past a whole group of three
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      let start = 0;
      if (carry.length) {
        start = Math.min(3 - carry.length, value.length);
        const group = new Uint8Array(carry.length + start);
        group.set(carry);
        group.set(value.subarray(0, start), carry.length);
        carry = group;
        if (group.length < 3) continue;
        parts.push(group.toBase64());
      }
      const end = value.length - ((value.length - start) % 3);
      parts.push(value.subarray(start, end).toBase64());
      carry = value.slice(end);
    }
    parts.push(carry.toBase64());
    return parts.join('');
  }

  const listeners = new Map();
  const closeListeners = new Set();

  function listen(event, callback) {
    if (typeof callback !== 'function') throw new TypeError('listen needs a function');
    const name = String(event);
    if (!listeners.has(name)) {
      listeners.set(name, new Set());
      // The host holds an event sent before anyone listened and delivers it now.
      send('window:listen', { event: name }).catch(() => {});
    }
    const entry = (payload) => callback({ event: name, payload });
    listeners.get(name).add(entry);
    return () => { listeners.get(name).delete(entry); };
  }

  async function closeRequested() {
    let prevented = false;
    const event = Object.freeze({ preventDefault() { prevented = true; } });
    for (const callback of [...closeListeners]) {
      try { await callback(event); } catch (e) { console.error(e); }
    }
    if (!prevented) await send('window:destroy');
  }

  // Called by the host with the event name and its payload as JSON text.
  function receive(name, payloadJson) {
    if (name === 'window:close-requested') {
      closeRequested();
      return;
    }
    const set = listeners.get(name);
    if (!set) return;
    const payload = parse(payloadJson);
    for (const entry of [...set]) {
      try { entry(payload); } catch (e) { console.error(e); }
    }
  }

  const currentWindow = Object.freeze({
    label: '@WINDOW_LABEL@',
    onCloseRequested(callback) {
      if (typeof callback !== 'function') throw new TypeError('onCloseRequested needs a function');
      closeListeners.add(callback);
      if (closeListeners.size === 1) send('window:guard-close', { on: true });
      return () => {
        if (closeListeners.delete(callback) && closeListeners.size === 0) send('window:guard-close', { on: false });
      };
    },
    close() { return send('window:close'); },
    destroy() { return send('window:destroy'); },
  });

  // Only where this copy can update itself, and only in the window that may.
  const programControl = {};
  if ('@CAN_UPDATE@' === 'yes') {
    programControl.updater = Object.freeze({
      check: () => send('updater:check'),
      install: () => send('updater:install').then(() => undefined),
    });
  }
  if ('@CAN_RELAUNCH@' === 'yes') {
    programControl.process = Object.freeze({ relaunch: () => send('process:relaunch') });
  }

  const host = Object.freeze({
    invoke: send,
    listen,
    window: currentWindow,
    version: '@VERSION@',
    ...programControl,
  });
  const fixed = { writable: false, configurable: false, enumerable: false };
  Object.defineProperty(window, 'zentrelHost', { value: host, ...fixed });
  Object.defineProperty(window, '__zentrelHostEvent', { value: receive, ...fixed });
})();
