// A small static server for the web build, on 127.0.0.1 only: `node server.mjs DIR [PORT]` serves DIR and
// prints its address. The tests start it in-process (startServer) on a free port.
// A file with precompressed copies beside it (FILE.br and FILE.gz, written by the build) goes out as the
// copy the browser accepts best (acceptedCodings: brotli before gzip at the same weight), with its
// Content-Encoding, the original's Content-Type, the copy's Content-Length, and Vary: Accept-Encoding so
// no cache hands the copy to one that did not ask for it.
import { createReadStream, promises as fs } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf',
};

export function contentType(file) {
  return TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

const COPIES = { br: '.br', gzip: '.gz' };
const ENTRY = /^[ \t]*([!#$%&'*+\-.^_`|~0-9A-Za-z]+)[ \t]*(?:;[ \t]*[qQ]=(0(?:\.[0-9]{0,3})?|1(?:\.0{0,3})?))?[ \t]*$/;

// The codings of COPIES that an Accept-Encoding header accepts, the most wanted first (as bop42-server
// reads it): "q=0" refuses one, "*" stands for those not named, a coding named twice counts at its
// lower weight, and an entry that cannot be read counts for nothing.
export function acceptedCodings(header = '') {
  const weights = {};
  for (const entry of header.split(',')) {
    const m = ENTRY.exec(entry);
    if (!m) continue;
    const coding = m[1].toLowerCase() === 'x-gzip' ? 'gzip' : m[1].toLowerCase();
    const q = m[2] === undefined ? 1 : Number(m[2]);
    weights[coding] = Math.min(weights[coding] ?? q, q);
  }
  return Object.keys(COPIES).map((c) => [c, weights[c] ?? weights['*'] ?? 0]).filter(([, q]) => q > 0)
    .sort((a, b) => b[1] - a[1]).map(([c]) => c);  // a stable sort: brotli first at the same weight
}

// Serves `root` on 127.0.0.1:`port` (0: any free port), and each of `files` ({ '/path': file }) at its
// path. Resolves to { server, url, requests }: `requests` lists every answer ({ path, status, bytes (as
// sent: a copy's), encoding (the copy's coding, or null), and `at` and `done`, the wall-clock
// milliseconds it was asked and answered }).
// Options: `cacheControl` (default 'no-cache'); `answer(name, req, res)`, asked first, handles a request
// itself by returning true (tests use it for a failing or misbehaving server); `isolated`: every answer
// says the page is cross-origin isolated (COOP same-origin, COEP require-corp), which gives its
// performance.now() a 5 µs step instead of 100 µs, fine enough to time a frame's work.
export function startServer(root, port = 0, files = {}, { cacheControl = 'no-cache', answer = null, isolated = false } = {}) {
  const base = path.resolve(root);
  const requests = [];
  const server = http.createServer(async (req, res) => {
    // No world board here: every request for one gets "204 No Content", which the game takes for a board
    // it cannot reach (climbs stay queued) and the browser does not report as a failed load.
    if (req.url.startsWith('/api/')) {
      req.resume();
      res.writeHead(204).end();
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end('bad path');
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    if (isolated) {
      res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
      res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
    }
    const record = { path: name, status: 0, bytes: 0, encoding: null, at: Date.now(), done: null };
    requests.push(record);
    res.on('finish', () => { record.status = res.statusCode; record.done = Date.now(); });
    if (answer && (await answer(name, req, res))) return;
    const extra = Object.hasOwn(files, name);
    const file = extra ? files[name] : path.join(base, path.normalize(name));
    if (!extra && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end('outside the served folder');
      return;
    }
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end(`no ${name}`);
      return;
    }
    if (!stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end(`no ${name}`);
      return;
    }
    let body = file;
    let size = stat.size;
    const headers = { 'Content-Type': contentType(file), 'Cache-Control': cacheControl, 'Vary': 'Accept-Encoding' };
    for (const coding of acceptedCodings(req.headers['accept-encoding'])) {
      try {
        const packed = await fs.stat(file + COPIES[coding]);
        if (!packed.isFile()) continue;
        body = file + COPIES[coding];
        size = packed.size;
        headers['Content-Encoding'] = coding;
        record.encoding = coding;
        break;
      } catch {
        // no such copy: the next, else the file as it is
      }
    }
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    record.bytes = size;
    createReadStream(body).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port: bound } = server.address();
      resolve({ server, url: `http://127.0.0.1:${bound}/`, requests });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [root, port = '8642'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node server.mjs DIR [PORT]');
    process.exit(2);
  }
  try {
    await fs.access(path.join(root, 'index.html'));
  } catch {
    console.error(`server: no index.html in ${root} (build it with ./scripts/web.sh build)`);
    process.exit(1);
  }
  const { url } = await startServer(root, Number(port));
  console.log(`Bop42 is served on ${url} (Ctrl+C stops it)`);
}
