// Puts the browser game's site together from the page's sources and the built modules:
//   node web/tools/site.mjs --out DIR --page web --game DIR --synth DIR --icons DIR --glyphs DIR
//        [--extra FILE.js]
// Every file but index.html and the service worker gets its content's hash in its name (page.1a2b3c4d.js),
// so a host may let browsers keep it for a year; the names inside the files are rewritten to match,
// leaves first (the wasm before the module that loads it). index.html inlines the style sheet, so the
// loading screen shows with the first bytes. Each text or wasm file gets precompressed siblings (x.br from
// Debian's brotli, x.gz from zopfli) for a server to send as they are. --extra adds a script before page.js
// (the browser test's page).
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';

const argv = process.argv.slice(2);
function option(name, fallback) {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
}
function required(name) {
  const value = option(name, null);
  if (value === null) fail(`${name} DIR is needed`);
  return value;
}
function fail(message) {
  console.error(`site.mjs: ${message}`);
  process.exit(1);
}

const out = resolve(required('--out'));
const pageDir = resolve(option('--page', 'web'));
const gameDir = resolve(required('--game'));
const synthDir = resolve(required('--synth'));
const iconDir = resolve(required('--icons'));
const extra = option('--extra', null);
const glyphDir = resolve(required('--glyphs'));

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

const names = new Map(); // a source name → its hashed name in the site
const sizes = {}; // a source name → its size in bytes, for the loading bar

function hashed(name, bytes) {
  const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 10);
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${hash}${name.slice(dot)}`;
}

// Writes `bytes` under the hashed form of `name` and remembers it.
function emit(name, bytes) {
  const to = hashed(name, bytes);
  writeFileSync(join(out, to), bytes);
  names.set(name, to);
  sizes[name] = bytes.length;
  return to;
}

// `text` with every quoted occurrence of each name replaced by its hashed name; each must occur exactly
// `count` times, so a change in the toolchain's output fails the build instead of shipping a broken page.
function rewrite(text, file, replacements) {
  for (const [name, count] of replacements) {
    const to = names.get(name);
    if (!to) fail(`${name} is not built yet`);
    let found = 0;
    text = text.replace(new RegExp(`(["'])${name.replace(/[.]/g, '\\.')}\\1`, 'g'), (m, q) => {
      found++;
      return q + to + q;
    });
    if (found !== count) fail(`${file}: ${name} found ${found} times, expected ${count}`);
  }
  return text;
}

const read = (dir, name) => readFileSync(join(dir, name));
const readText = (dir, name) => readFileSync(join(dir, name), 'utf8');

// The leaves: the two wasm files and the icons.
emit('halvane.wasm', read(gameDir, 'halvane.wasm'));
emit('halvane-synth.wasm', read(synthDir, 'halvane-synth.wasm'));
const icons = [
  { file: 'icon-192.png', sizes: '192x192', purpose: 'any' },
  { file: 'icon-512.png', sizes: '512x512', purpose: 'any' },
  { file: 'icon-maskable-512.png', sizes: '512x512', purpose: 'maskable' },
];
for (const icon of icons) emit(icon.file, read(iconDir, icon.file));
// The glyphs the module does not embed: fetched only when the game draws one of them.
const lazy = ['glyphs-rest.bin'];
emit('glyphs-rest.bin', read(glyphDir, 'glyphs-rest.bin'));

// The modules, then what loads them.
emit('halvane-synth.js', rewrite(readText(synthDir, 'halvane-synth.js'), 'halvane-synth.js', [['halvane-synth.wasm', 1]]));
emit('synth-worker.js', rewrite(readText(pageDir, 'synth-worker.js'), 'synth-worker.js', [['halvane-synth.js', 1]]));
emit('halvane.js', rewrite(readText(gameDir, 'halvane.js'), 'halvane.js', [['halvane.wasm', 1]]));

// The page script learns the site's file names and sizes from the table it starts with.
let page = readText(pageDir, 'page.js');
const files = {};
for (const name of ['halvane.js', 'halvane.wasm', 'synth-worker.js', ...lazy]) files[name] = { url: names.get(name), bytes: sizes[name] };
const table = /\/\*@files\*\/[\s\S]*?\/\*@end\*\//;
if (!table.test(page)) fail('page.js has no /*@files*/ … /*@end*/ table');
page = page.replace(table, `/*@files*/ ${JSON.stringify(files)} /*@end*/`);
emit('page.js', page);
if (extra) emit(basename(extra), readFileSync(resolve(extra)));

const manifest = JSON.parse(readText(pageDir, 'manifest.webmanifest'));
manifest.icons = icons.map((i) => ({ src: names.get(i.file), sizes: i.sizes, type: 'image/png', purpose: i.purpose }));
emit('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n');

// index.html: the style sheet inlined, the rest by their hashed names.
let html = readText(pageDir, 'index.html');
const css = readText(pageDir, 'style.css');
const link = '<link rel="stylesheet" href="style.css" />';
if (!html.includes(link)) fail(`index.html has no ${link}`);
html = html.replace(link, `<style>\n${css}</style>`);
html = rewrite(html, 'index.html', [
  ['page.js', 1],
  ['manifest.webmanifest', 1],
  ['icon-192.png', 2],
]);
if (extra) {
  const before = '<script src="' + names.get('page.js') + '"></script>';
  html = html.replace(before, `<script src="${names.get(basename(extra))}"></script>\n    ${before}`);
}
// The service worker keeps exactly this version's files: its version is the hash of all of them, and
// index.html names it, so the worker can tell that the index.html it fetched belongs with its list. The
// lazy ones it keeps when the page first fetches them, not on installing.
const lazyNames = lazy.map((name) => names.get(name));
const cached = ['./', ...[...names.values()].filter((n) => !lazyNames.includes(n)).sort()];
const version = createHash('sha256').update(html).update([...cached, ...lazyNames].join('\n')).digest('hex').slice(0, 12);
const versionMeta = '<meta name="halvane-version" content="@version" />';
if (!html.includes(versionMeta)) fail(`index.html has no ${versionMeta}`);
html = html.replace(versionMeta, versionMeta.replace('@version', version));
writeFileSync(join(out, 'index.html'), html);
let worker = readText(pageDir, 'sw.js');
const list = /\/\*@version\*\/[\s\S]*?\/\*@end\*\//;
if (!list.test(worker)) fail('sw.js has no /*@version*/ … /*@end*/ table');
worker = worker.replace(list, `/*@version*/ ${JSON.stringify({ version, files: cached, lazy: lazyNames })} /*@end*/`);
writeFileSync(join(out, 'sw.js'), worker);

// Precompressed siblings of everything a browser gets compressed (PNGs are compressed already).
for (const file of readdirSync(out)) {
  if (file.endsWith('.png')) continue;
  const path = join(out, file);
  // zopfli (Debian's zopfli) writes the same gzip format as `gzip -9 -n`, some 4 % smaller, at a second for
  // the game's module: every browser that asks for gzip downloads less.
  writeFileSync(path + '.gz', execFileSync('zopfli', ['-c', path], { maxBuffer: 1 << 28 }));
  execFileSync('brotli', ['-q', '11', '-f', '-o', path + '.br', path]);
  // A copy that came out larger than the file is no use to anyone.
  for (const ext of ['.gz', '.br']) {
    if (statSync(path + ext).size >= statSync(path).size) rmSync(path + ext);
  }
}
copyFileSync(join(pageDir, 'robots.txt'), join(out, 'robots.txt'));
console.log(`site.mjs: ${out} (version ${version})`);
