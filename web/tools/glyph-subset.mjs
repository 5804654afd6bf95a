// Splits the 12 px glyph table for the browser game: the glyphs the game itself writes go into the module,
// the rest into a file of their own that the page fetches only when a character outside the first set is
// drawn (a board name someone typed, say).
//   node web/tools/glyph-subset.mjs --table assets/cjk12/CjkGlyphs.inc --root SOURCE_DIR
//        --subset OUT.inc --rest OUT.bin
// Kept: printable ASCII, the fallback glyph U+25A1, every character of po/*.po (all languages) and every
// character inside a string or character literal of the shipped sources (core/, render/, audio/, web/).
// OUT.inc has the table's own form (GlyphCount, GlyphChars[], GlyphRows[]), for render/CjkFontData.cpp.
// OUT.bin: "HGR1", a 32-bit little-endian glyph count n, n 16-bit characters ascending, then 12 16-bit rows
// per glyph (bit j = column j), all little-endian — what CjkFontData::AddRest reads.
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

// The characters inside the string and character literals of C++ or JavaScript source `text` (comments
// skipped; \u, \U and \u{…} escapes decoded; C++ raw strings and JS template literals read as written).
export function literalChars(text) {
  const found = new Set();
  const take = (s) => {
    for (const ch of s) found.add(ch.codePointAt(0));
  };
  let i = 0;
  const n = text.length;
  while (i < n) {
    const c = text[i];
    if (c === '/' && text[i + 1] === '/') {
      const end = text.indexOf('\n', i);
      i = end < 0 ? n : end;
    } else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c === '"' && /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/.test(text.slice(Math.max(0, i - 4), i))) {
      // A C++ raw string R"delim( … )delim".
      const open = text.indexOf('(', i);
      const delim = text.slice(i + 1, open);
      const close = text.indexOf(')' + delim + '"', open);
      const end = close < 0 ? n : close;
      take(text.slice(open + 1, end));
      i = close < 0 ? n : close + delim.length + 2;
    } else if (c === '"' || c === '`' || (c === "'" && (!/[0-9]/.test(text[i - 1] ?? '') || text.slice(i - 2, i) === 'u8'))) {
      let j = i + 1;
      let body = '';
      while (j < n && text[j] !== c) {
        if (text[j] === '\\') {
          const m = /^\\(?:u\{([0-9A-Fa-f]+)\}|u([0-9A-Fa-f]{4})|U([0-9A-Fa-f]{8}))/.exec(text.slice(j, j + 12));
          if (m) {
            body += String.fromCodePoint(parseInt(m[1] ?? m[2] ?? m[3], 16));
            j += m[0].length;
            continue;
          }
          j += 2;
          continue;
        }
        if (text[j] === '\n' && c !== '`') break;  // an unclosed quote ends with its line
        body += text[j];
        j++;
      }
      take(body);
      i = j + 1;
    } else {
      i++;
    }
  }
  return found;
}

// Every character of `text`.
export function allChars(text) {
  const found = new Set();
  for (const ch of text) found.add(ch.codePointAt(0));
  return found;
}

// The glyph table's characters and rows from the generated source (assets/cjk12/CjkGlyphs.inc).
export function readTable(text) {
  const array = (name) => {
    const m = new RegExp(`${name}\\[[^\\]]*\\]\\s*=\\s*\\{([^}]*)\\}`).exec(text);
    if (!m) throw new Error(`no ${name}[] in the table`);
    return m[1].replace(/\/\/.*$/gm, "").match(/0x[0-9A-Fa-f]+|\d+/g).map((v) => Number(v));
  };
  const chars = array('GlyphChars');
  const rows = array('GlyphRows');
  if (rows.length !== chars.length * 12) throw new Error('the table has not 12 rows a glyph');
  return { chars, rows };
}

// The characters the game writes: the catalogues' and the literals' under `root`.
export function wantedChars(root) {
  const wanted = new Set();
  for (let c = 0x20; c <= 0x7e; c++) wanted.add(c);
  wanted.add(0x25a1);  // the fallback glyph
  const add = (set) => set.forEach((c) => wanted.add(c));
  const po = join(root, 'po');
  for (const f of readdirSync(po).sort()) if (f.endsWith('.po')) add(allChars(readFileSync(join(po, f), 'utf8')));
  const walk = (dir) => {
    for (const f of readdirSync(dir).sort()) {
      const path = join(dir, f);
      if (f === 'node_modules' || f.startsWith('.')) continue;
      if (statSync(path).isDirectory()) walk(path);
      else if (/\.(cpp|hpp|h|inc|js|mjs)$/.test(f)) add(literalChars(readFileSync(path, 'utf8')));
    }
  };
  for (const d of ['core', 'render', 'audio', 'web']) walk(join(root, d));
  return wanted;
}

// Splits `table` by `wanted`: { subset: {chars, rows}, rest: {chars, rows} }.
export function split(table, wanted) {
  const subset = { chars: [], rows: [] };
  const rest = { chars: [], rows: [] };
  table.chars.forEach((c, i) => {
    const to = wanted.has(c) ? subset : rest;
    to.chars.push(c);
    to.rows.push(...table.rows.slice(i * 12, i * 12 + 12));
  });
  return { subset, rest };
}

const hex = (v) => '0x' + v.toString(16).toUpperCase().padStart(4, '0');
function lines(values) {
  const out = [];
  for (let i = 0; i < values.length; i += 12) out.push('    ' + values.slice(i, i + 12).map(hex).join(', ') + ',');
  return out.join('\n');
}

export function subsetSource(part) {
  return (
    '// Written by web/tools/glyph-subset.mjs at build time: the glyphs of assets/cjk12/CjkGlyphs.inc that the\n' +
    '// game writes. Do not edit.\n' +
    `inline constexpr int GlyphCount = ${part.chars.length};\n\n` +
    `inline constexpr char16_t GlyphChars[GlyphCount] = {\n${lines(part.chars)}\n};\n\n` +
    `inline constexpr uint16_t GlyphRows[GlyphCount * 12] = {\n${lines(part.rows)}\n};\n`
  );
}

export function restFile(part) {
  const n = part.chars.length;
  const bytes = Buffer.alloc(8 + n * 2 + n * 24);
  bytes.write('HGR1', 0, 'latin1');
  bytes.writeUInt32LE(n, 4);
  part.chars.forEach((c, i) => bytes.writeUInt16LE(c, 8 + i * 2));
  part.rows.forEach((r, i) => bytes.writeUInt16LE(r, 8 + n * 2 + i * 2));
  return bytes;
}

function main(argv) {
  const option = (name) => {
    const i = argv.indexOf(name);
    if (i < 0 || i + 1 >= argv.length) {
      console.error(`glyph-subset.mjs: ${name} is needed`);
      process.exit(1);
    }
    return resolve(argv[i + 1]);
  };
  const table = readTable(readFileSync(option('--table'), 'utf8'));
  const { subset, rest } = split(table, wantedChars(option('--root')));
  for (const [file, bytes] of [
    [option('--subset'), subsetSource(subset)],
    [option('--rest'), restFile(rest)],
  ]) {
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, bytes);
  }
  console.log(`glyph-subset.mjs: ${subset.chars.length} glyphs embedded, ${rest.chars.length} in the rest file`);
}

if (import.meta.url === `file://${process.argv[1]}`) main(process.argv.slice(2));
