// The build-time split of the glyph table (web/tools/glyph-subset.mjs), over a small fixture tree: what it
// keeps in the module and what goes to the rest file.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { literalChars, readTable, restFile, split, subsetSource, wantedChars } from '../../web/tools/glyph-subset.mjs';

const cp = (s) => s.codePointAt(0);

// Literals of C++ and JavaScript: what is inside quotes counts, comments and code do not.
for (const [source, inside, outside] of [
  ['auto s = "星";  // 烬', '星', '烬'],
  ['/* 长 */ const char16_t c = u\'阶\';', '阶', '长'],
  ['return U"\\u661F\\U00007070";', '星灰', ''],
  ['const t = `游 ${x}`; // 戏', '游', '戏'],
  ['auto r = R"x(雪"山)x"; int n = 1\'000; // 火', '雪"山', '火'],
  ["const s = '\\u{9F39}';", '鼹', ''],
]) {
  const found = literalChars(source);
  for (const ch of inside) assert.ok(found.has(cp(ch)), `${source}: ${ch} left out`);
  for (const ch of outside) assert.ok(!found.has(cp(ch)), `${source}: ${ch} taken`);
}

// A fixture tree: a catalogue, a literal, a comment, and a table with one character of each kind.
const root = mkdtempSync(join(tmpdir(), 'glyph-subset-'));
try {
  const put = (name, text) => {
    mkdirSync(dirname(join(root, name)), { recursive: true });
    writeFileSync(join(root, name), text);
  };
  put('po/zh_CN.po', 'msgid "Start"\nmsgstr "开始"\n');
  put('core/Game.cpp', '// 阶: only in a comment\nconst char* name = "星";\n');
  put('render/R.hpp', '');
  put('audio/A.cpp', '');
  put('web/page.js', "const hint = '烬';\n");
  const wanted = wantedChars(root);
  const table = {
    chars: [0x20, cp('A'), 0x7e, 0xe9, 0x25a1, cp('开'), cp('始'), cp('星'), cp('烬'), cp('阶'), cp('长')],
    rows: [],
  };
  table.chars.forEach((c, i) => table.rows.push(...Array.from({ length: 12 }, (_, r) => (i * 12 + r) & 0xfff)));
  const { subset, rest } = split(table, wanted);
  const named = (part) => String.fromCodePoint(...part.chars);
  assert.equal(named(subset), ' A~\u25A1开始星烬', 'kept: ASCII, the fallback, the catalogue, the literals');
  assert.equal(named(rest), '\u00E9阶长', 'the rest: what neither the catalogue nor a literal writes');

  // The subset has the table's own form; the rest file the layout CjkFontData::AddRest reads.
  const back = readTable(subsetSource(subset));
  assert.deepEqual(back.chars, subset.chars);
  assert.deepEqual(back.rows, subset.rows);
  const file = restFile(rest);
  assert.equal(file.toString('latin1', 0, 4), 'HGR1');
  assert.equal(file.readUInt32LE(4), 3);
  assert.equal(file.length, 8 + 3 * 2 + 3 * 24);
  assert.equal(file.readUInt16LE(8 + 2), cp('阶'));
  assert.equal(file.readUInt16LE(8 + 6 + 24 + 2), table.rows[9 * 12 + 1], 'row 1 of the second rest glyph');
} finally {
  rmSync(root, { recursive: true, force: true });
}
console.log('glyph-subset: ok');
