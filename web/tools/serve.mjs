// A static file server for the built site, on the loopback interface only:
//   node web/tools/serve.mjs [--root build-web/web/site] [--port 8080]
// Port 0 takes a free one. It serves the site as a static host should (README: the same for nginx):
//   - a file's precompressed sibling (x.br, x.gz, made by the site build) when the browser accepts it,
//     with Content-Encoding and Vary: Accept-Encoding;
//   - an ETag for every answer, and 304 Not Modified for a matching If-None-Match;
//   - a year's caching for the content-hashed names (page.1a2b3c4d5e.js), which never change;
//     index.html, sw.js and everything else must be checked each time (no-cache);
//   - .wasm as application/wasm, so browsers compile it while it arrives.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.script': 'text/plain; charset=utf-8',
  '.profile': 'text/plain; charset=utf-8',
};

// A name the site build gave a content hash: never changes, so it may be kept for a year.
const Hashed = /\.[0-9a-f]{10}\.[a-z]+$/;
export const LongCache = 'public, max-age=31536000, immutable';
export const ShortCache = 'no-cache';

// Which precompressed sibling to send for an Accept-Encoding header: 'br', 'gzip' or null.
export function pickEncoding(accept, has) {
  const offered = new Map();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    offered.set(name, q ? Number(q.slice(2)) : 1);
  }
  const accepts = (name) => (offered.has(name) ? offered.get(name) > 0 : offered.get('*') > 0);
  if (has.br && accepts('br')) return 'br';
  if (has.gzip && accepts('gzip')) return 'gzip';
  return null;
}

// ETags by file and its modification time, so a file is hashed once per change.
const tags = new Map();
function etagOf(file, info) {
  const key = `${file}:${info.mtimeMs}:${info.size}`;
  let tag = tags.get(key);
  if (!tag) {
    tag = '"' + createHash('sha256').update(readFileSync(file)).digest('base64url').slice(0, 22) + '"';
    tags.set(key, tag);
  }
  return tag;
}

function fileInfo(file) {
  try {
    const info = statSync(file);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

// Whether an If-None-Match header names this ETag (a list, weak forms, or *).
function matches(header, tag) {
  if (!header) return false;
  if (header.trim() === '*') return true;
  return header.split(',').some((t) => t.trim().replace(/^W\//, '') === tag);
}

// Serves `root` on 127.0.0.1:`port`; resolves to the running server once it listens. `mounts` maps
// more URL prefixes to folders ({'/golden/': 'tests/render/golden'}), for the browser test.
export function serve(root, port = 0, mounts = {}) {
  const folders = Object.entries(mounts).map(([prefix, dir]) => [prefix, resolve(dir)]);
  const server = createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.includes('\0')) {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    let base = resolve(root);
    for (const [prefix, dir] of folders) {
      if (path.startsWith(prefix)) {
        base = dir;
        path = path.slice(prefix.length - 1);
        break;
      }
    }
    const file = normalize(join(base, path));
    // Nothing outside the site's folder.
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    const info = fileInfo(file);
    if (!info) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    const siblings = { br: fileInfo(file + '.br'), gzip: fileInfo(file + '.gz') };
    const encoding = pickEncoding(request.headers['accept-encoding'], siblings);
    const sent = encoding === 'br' ? file + '.br' : encoding === 'gzip' ? file + '.gz' : file;
    const sentInfo = encoding ? siblings[encoding] : info;
    const headers = {
      'Content-Type': Types[extname(file)] || 'application/octet-stream',
      'Cache-Control': Hashed.test(file) ? LongCache : ShortCache,
      ETag: etagOf(sent, sentInfo),
      'X-Content-Type-Options': 'nosniff',
    };
    if (siblings.br || siblings.gzip) headers.Vary = 'Accept-Encoding';
    if (matches(request.headers['if-none-match'], headers.ETag)) {
      response.writeHead(304, headers).end();
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding === 'br' ? 'br' : 'gzip';
    headers['Content-Length'] = sentInfo.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(sent).pipe(response);
  });
  return new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolveListen(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const root = option('--root', 'build-web/web/site');
  const port = Number(option('--port', '8080'));
  const server = await serve(root, port);
  console.log(`Serving ${resolve(root)} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
