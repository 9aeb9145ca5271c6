// A local update server for the updater's tests: a certificate made at test time, a throwaway minisign
// key, an https server and a server that accepts connections and never answers.
import { execFileSync } from 'node:child_process';
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer as createHttpsServer } from 'node:https';
import { createServer as createTcpServer } from 'node:net';
import { join } from 'node:path';

// A self-signed certificate for 127.0.0.1 in `dir`; the certificate file is also the one CA to trust.
export function makeCertificate(dir) {
  const key = join(dir, 'server-key.pem');
  const cert = join(dir, 'server-cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-keyout', key, '-out', cert, '-days', '1', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1'],
  { stdio: 'ignore' });
  return { key: readFileSync(key), cert: readFileSync(cert), caFile: cert };
}

// A minisign key pair: the public key file as the program's setting takes it (base64 of its two
// lines), and signature files (base64) made as the tool makes them: Ed25519 over the file's
// BLAKE2b-512 hash, then over that signature and the trusted comment.
export function minisignKey() {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const id = randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const keyLine = Buffer.concat([Buffer.from('Ed'), id, raw]).toString('base64');
  return {
    publicB64: Buffer.from(`untrusted comment: minisign public key\n${keyLine}\n`).toString('base64'),
    sign(bytes, trustedComment) {
      const signature = sign(null, createHash('blake2b512').update(bytes).digest(), privateKey);
      const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), privateKey);
      const text = 'untrusted comment: signature\n' + Buffer.concat([Buffer.from('ED'), id, signature]).toString('base64') +
        `\ntrusted comment: ${trustedComment}\n${global.toString('base64')}\n`;
      return Buffer.from(text).toString('base64');
    },
  };
}

// Serves `routes(path)` → {status, headers, body} or undefined (404) on 127.0.0.1.
export async function startHttpsServer({ key, cert }, routes) {
  const server = createHttpsServer({ key, cert }, (req, res) => {
    const answer = routes(req.url);
    if (!answer) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(answer.status ?? 200, answer.headers ?? {}).end(answer.body ?? '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { port: server.address().port, close: () => new Promise((resolve) => server.close(resolve)) };
}

// Takes connections and never says a word.
export async function startSilentServer() {
  const sockets = new Set();
  const server = createTcpServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    close: () => {
      for (const s of sockets) s.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
