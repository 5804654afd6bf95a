// The browser test of the web game: serves the built page on a free loopback port, drives Debian's
// chromium through playwright-core and checks what a player would: the title appears; a scripted
// session's canvas equals the native headless runner's PNG of the same script, pixel byte for pixel
// byte; keys start a run and move the hero; touches show the sticks and move the hero; a gamepad starts
// a run; losing the focus pauses; a setting survives a reload; sound reaches the speakers after the
// first key. It also measures the figures of the page (sizes, load to first frame, frame costs, the
// worst wait between two frames while the sounds are made) and ends with "N passed, N failed".
//
//   node tests/web/browser.mjs --site build-web/web/site --tool build/tools/halvane-tool
//        [--shots DIR] [--figures FILE.json] [--chromium /usr/bin/chromium]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

import { serve } from '../../web/tools/serve.mjs';
import { decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const sourceDir = resolve(here, '../..');
const goldenDir = join(sourceDir, 'tests/render/golden');

const argv = process.argv.slice(2);
function option(name, fallback) {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
}
const site = resolve(option('--site', 'build-web/web/site'));
const tool = resolve(option('--tool', 'build/tools/halvane-tool'));
const shots = option('--shots', null);
const figuresFile = option('--figures', null);
const chromiumPath = option('--chromium', '/usr/bin/chromium');

const CanvasW = 384;
const CanvasH = 216;
const Patience = 20000; // ms a condition may take to come true before the check fails (never a measure)

// The scripted sessions whose first shot is compared: a fight (particles, telegraphs, damage numbers)
// and a menu over a stored profile.
const PixelScripts = [
  { script: 'combat_fight.script' },
  { script: 'screens-shop.script', profile: 'screens-shop.profile' },
];

const results = [];
const figures = {};

async function check(name, body) {
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok - ${name}`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL - ${name}: ${e && e.message ? e.message.split('\n')[0] : e}`);
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

const server = await serve(site, 0, { '/golden/': goldenDir });
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  // Playwright starts the browser with a fresh profile folder of its own, and passes --no-sandbox.
  args: [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
});

// ---- helpers ----

async function openGame(contextOptions = {}, url = base) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, ...contextOptions });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.HalvanePage && HalvanePage.figures.firstFrameMs !== null, null, {
    timeout: Patience,
  });
  await waitFor(page, () => HalvanePage.gameState() !== null);
  return { context, page };
}

function waitFor(page, predicate, arg) {
  return page.waitForFunction(predicate, arg, { timeout: Patience, polling: 'raf' });
}

function gameState(page) {
  return page.evaluate(() => HalvanePage.gameState());
}

function waitScreen(page, screen) {
  return waitFor(page, (s) => HalvanePage.gameState().screen === s, screen);
}

// The canvas as the page shows it, RGBA bytes.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// A canvas pixel's centre in the page's CSS px.
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / CanvasW, y: r.top + ((y + 0.5) * r.height) / CanvasH };
}

async function screenshot(page, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, name) });
}

function number(state, key) {
  return Number(state[key]);
}

// ---- the checks ----

await check('the title appears, without a quit button', async () => {
  const { context, page } = await openGame();
  const state = await gameState(page);
  expect(state.screen === 'Title', `screen is ${state.screen}`);
  expect(state.quitButton === '0', 'the title offers to quit');
  const px = await canvasPixels(page);
  let lit = 0;
  for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 60) lit++;
  expect(lit > (CanvasW * CanvasH) / 10, `only ${lit} pixels are lit`);
  figures.loadToFirstFrameMs = [await page.evaluate(() => HalvanePage.figures.firstFrameMs)];
  // The sounds are made while the title shows; the longest wait between two frames meanwhile.
  await waitFor(page, () => !HalvanePage.figures.synthesising);
  Object.assign(
    figures,
    await page.evaluate(() => {
      const f = HalvanePage.figures;
      return {
        synthesisMs: f.synthMs,
        worstFrameGapWhileSynthesisingMs: f.worstFrameGapDuringSynthMs,
        worstClipUploadMs: Math.max(...f.clips.map((c) => c.uploadMs)),
        menuLoopSynthMs: (f.clips.find((c) => c.kind === 'music' && c.index === 0) || {}).synthMs,
        clips: f.clips.length,
      };
    }),
  );
  expect(figures.clips === 28, `${figures.clips} of 28 sound clips arrived`);
  await screenshot(page, 'title.png');
  await context.close();
});

for (const { script, profile } of PixelScripts) {
  await check(`the canvas of ${script} equals the native runner's picture byte for byte`, async () => {
    const out = mkdtempSync(join(tmpdir(), 'halvane-pixels-'));
    try {
      const native = ['run', join(goldenDir, script), '--out', out];
      if (profile) native.push('--profile', join(goldenDir, profile));
      const summary = execFileSync(tool, native, { encoding: 'utf8' });
      const file = /file=(\S+)/.exec(summary.split('\n')[0]);
      expect(file, `the runner shot nothing: ${summary}`);
      const png = decodePng(readFileSync(file[1]));
      expect(png.width === CanvasW && png.height === CanvasH, 'the runner drew another size');

      const query = `?script=/golden/${script}` + (profile ? `&profile=/golden/${profile}` : '');
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
      const page = await context.newPage();
      await page.goto(base + query);
      await waitFor(page, () => window.HalvanePage && HalvanePage.scriptResult !== null);
      const result = await page.evaluate(() => HalvanePage.scriptResult);
      expect(result.ok, result.summary);
      // The same session: the page's summary line is the runner's.
      expect(summary.startsWith(result.summary), `page: ${result.summary} / runner: ${summary.trim()}`);
      const px = await canvasPixels(page);
      await context.close();
      let differ = 0;
      let first = -1;
      for (let i = 0; i < px.length; i++) {
        if (px[i] !== png.rgba[i]) {
          differ++;
          if (first < 0) first = i;
        }
      }
      const where = first < 0 ? '' : ` (first at ${(first >> 2) % CanvasW}, ${Math.floor((first >> 2) / CanvasW)})`;
      expect(differ === 0, `${differ} bytes differ${where}`);
    } finally {
      rmSync(out, { recursive: true, force: true });
    }
  });
}

await check('keys start a run and move the hero; losing the focus pauses it', async () => {
  const { context, page } = await openGame();
  await page.keyboard.press('Enter');
  await waitScreen(page, 'Run');
  const x0 = number(await gameState(page), 'heroX');
  await page.keyboard.down('d');
  await waitFor(page, (x) => Number(HalvanePage.gameState().heroX) > x + 8, x0);
  await page.keyboard.up('d');
  const y0 = number(await gameState(page), 'heroY');
  await page.keyboard.down('ArrowDown');
  await waitFor(page, (y) => Number(HalvanePage.gameState().heroY) > y + 8, y0);
  await page.keyboard.up('ArrowDown');

  // Frame costs over a stretch of play: walking about and swinging.
  await page.evaluate(() => {
    const f = HalvanePage.figures;
    f.frames = 0;
    f.frameMsSum = 0;
    f.frameMsWorst = 0;
  });
  const walk = ['w', 'a', 's', 'd'];
  for (let i = 0; i < 8; i++) {
    await page.keyboard.down(walk[i % 4]);
    await page.keyboard.press('Space');
    await waitFor(page, (n) => HalvanePage.figures.frames >= n, 60 * (i + 1));
    await page.keyboard.up(walk[i % 4]);
  }
  Object.assign(
    figures,
    await page.evaluate(() => {
      const f = HalvanePage.figures;
      return { runFrames: f.frames, runFrameAverageMs: f.frameMsSum / f.frames, runFrameWorstMs: f.frameMsWorst };
    }),
  );
  await screenshot(page, 'run.png');

  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitScreen(page, 'Pause');
  await context.close();
});

await check('a click on 开始下潜 starts a run (two device pixels per CSS pixel)', async () => {
  const { context, page } = await openGame({ viewport: { width: 1000, height: 640 }, deviceScaleFactor: 2 });
  const start = await pagePoint(page, 103, 114);
  await page.mouse.move(start.x - 30, start.y);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.up();
  await waitScreen(page, 'Run');
  await context.close();
});

await check('a typed seed starts its run, and the pause menu copies it to the clipboard', async () => {
  const { context, page } = await openGame();
  const seedButton = await pagePoint(page, 92, 11);
  await page.mouse.move(seedButton.x - 20, seedButton.y);
  await page.mouse.move(seedButton.x, seedButton.y);
  await page.mouse.down();
  await page.mouse.up();
  await waitScreen(page, 'SeedEntry');
  await page.keyboard.type('0xdw-t5e5');
  await page.keyboard.press('Enter');
  await waitScreen(page, 'Run');
  expect(number(await gameState(page), 'seed') === 123456789, 'the run was not started on the typed seed');
  await page.keyboard.press('Escape');
  await waitScreen(page, 'Pause');
  const copy = await pagePoint(page, 54, 195);
  await page.mouse.move(copy.x - 10, copy.y);
  await page.mouse.move(copy.x, copy.y);
  await page.mouse.down();
  await page.mouse.up();
  await waitFor(page, () => HalvanePage.lastCopied === '0XDW-T5E5');
  await context.close();
});

await check('a replay file dropped on the page plays; a file that is no replay is refused with a toast', async () => {
  const scratch = mkdtempSync(join(tmpdir(), 'halvane-replay-'));
  try {
    const file = join(scratch, 'run.hvr');
    execFileSync(tool, ['autoplay', '--save-replay', file, '--first', '3', '--careless', '--minutes', '1']);
    const { context, page } = await openGame();
    const drop = (bytes) =>
      page.evaluate((b64) => {
        const raw = atob(b64);
        const bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        const dt = new DataTransfer();
        dt.items.add(new File([bytes], 'dropped.hvr'));
        window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
      }, Buffer.from(bytes).toString('base64'));
    await drop(Buffer.from('this is not a replay'));
    await waitFor(page, () => HalvanePage.gameState().toast === '1');
    expect((await gameState(page)).screen === 'Title', 'a bad file left the title');
    await drop(readFileSync(file));
    await waitScreen(page, 'Replay');
    await context.close();
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

await check('sound reaches the speakers after the first key', async () => {
  const { context, page } = await openGame();
  figures.loadToFirstFrameMs.push(await page.evaluate(() => HalvanePage.figures.firstFrameMs));
  await waitFor(page, () => HalvanePage.audio.music[0] !== undefined); // the menu loop is made
  // Browsers differ in when a page's sound may start; silenced here, the first key must start it again.
  await page.evaluate(() => HalvanePage.audio.context.suspend());
  await waitFor(page, () => HalvanePage.audio.context.state === 'suspended');
  await page.keyboard.press('ArrowDown'); // moves the menu's highlight: a click of sound, and the music starts
  await waitFor(page, () => HalvanePage.audio.context.state === 'running');
  await waitFor(page, () => HalvanePage.audio.rms() > 0);
  await context.close();
});

await check('a setting survives a reload', async () => {
  const { context, page } = await openGame();
  figures.loadToFirstFrameMs.push(await page.evaluate(() => HalvanePage.figures.firstFrameMs));
  const storedVolume = () => {
    const text = localStorage.getItem('halvane.profile') || '';
    const m = /^f halvane_rogue_volume (\S+)$/m.exec(text);
    return m ? Math.round(Number(m[1]) * 100) : null;
  };
  // One key per frame: two presses in one frame are one volume step.
  await page.keyboard.press('Minus');
  await waitFor(page, `(${storedVolume})() === 60`);
  await page.keyboard.press('Minus'); // 70 % → 50 %, saved at once
  await waitFor(page, `(${storedVolume})() === 50`);
  await page.reload();
  await page.waitForFunction(() => window.HalvanePage && HalvanePage.gameState() !== null, null, {
    timeout: Patience,
  });
  await page.keyboard.press('Equal'); // from the stored 50 %: 60 % (from a lost setting it would be 80 %)
  await waitFor(page, `(${storedVolume})() !== 50`);
  const after = await page.evaluate(storedVolume);
  expect(after === 60, `the volume went to ${after} % after the reload`);
  await context.close();
});

await check('touches show the sticks and move the hero (phone, landscape)', async () => {
  const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const { context, page } = await openGame(phone);
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // On the title a finger is the mouse: tap 开始下潜.
  const start = await pagePoint(page, 103, 114);
  await touch('touchStart', [{ x: start.x, y: start.y, id: 1 }]);
  await touch('touchEnd', []);
  await waitScreen(page, 'Run');
  await waitFor(page, () => HalvanePage.gameState().touch === '1');
  const x0 = number(await gameState(page), 'heroX');
  // The movement stick, pushed right.
  const centre = await pagePoint(page, 52, 158);
  const right = await pagePoint(page, 76, 158);
  await touch('touchStart', [{ x: centre.x, y: centre.y, id: 2 }]);
  await touch('touchMove', [{ x: right.x, y: right.y, id: 2 }]);
  await waitFor(page, () => Number(HalvanePage.gameState().stickX) > 0.5);
  await waitFor(page, (x) => Number(HalvanePage.gameState().heroX) > x + 8, x0);
  await screenshot(page, 'phone-touch.png');
  await touch('touchEnd', []);
  await context.close();
});

await check('a gamepad starts a run', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  // A pad in the browser's standard mapping, as the Gamepad API reports one.
  await context.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: 'Virtual pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
    window.virtualPad = pad;
    Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null], configurable: true });
  });
  const page = await context.newPage();
  await page.goto(base);
  await page.waitForFunction(() => window.HalvanePage && HalvanePage.gameState() !== null, null, {
    timeout: Patience,
  });
  await page.evaluate(() => {
    Object.assign(window.virtualPad.buttons[9], { pressed: true, value: 1 }); // Start
  });
  await waitScreen(page, 'Run');
  await page.evaluate(() => {
    Object.assign(window.virtualPad.buttons[9], { pressed: false, value: 0 });
  });
  const state = await gameState(page);
  expect(state.pad === '1', 'the game does not see the pad as the device in use');
  await context.close();
});

await browser.close();
server.close();

// ---- figures ----
const files = ['index.html', 'style.css', 'page.js', 'halvane.js', 'halvane.wasm', 'synth-worker.js', 'halvane-synth.js', 'halvane-synth.wasm'];
figures.sizes = {};
let raw = 0;
let gz = 0;
for (const f of files) {
  const bytes = readFileSync(join(site, f));
  const zipped = gzipSync(bytes, { level: 9 }).length;
  figures.sizes[f] = { raw: bytes.length, gzip: zipped };
  raw += bytes.length;
  gz += zipped;
}
figures.sizes.page = { raw, gzip: gz };
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
for (const f of ['halvane.wasm', 'halvane.js', 'halvane-synth.wasm', 'halvane-synth.js', 'page']) {
  const s = figures.sizes[f];
  console.log(`figure: ${f === 'page' ? 'whole page' : f} ${kb(s.raw)} raw, ${kb(s.gzip)} gzipped`);
}
const ms = (v) => (typeof v === 'number' ? `${v.toFixed(2)} ms` : 'n/a');
if (figures.loadToFirstFrameMs) console.log(`figure: load to first frame ${figures.loadToFirstFrameMs.map((v) => v.toFixed(0)).join(', ')} ms (fresh tabs)`);
if (figures.runFrames) console.log(`figure: ${figures.runFrames} frames of a run: ${ms(figures.runFrameAverageMs)} on average, ${ms(figures.runFrameWorstMs)} at worst`);
if (figures.synthesisMs) {
  console.log(`figure: sounds made in ${ms(figures.synthesisMs)} by the worker (menu loop ${ms(figures.menuLoopSynthMs)}); longest wait between two frames meanwhile ${ms(figures.worstFrameGapWhileSynthesisingMs)}, longest clip upload ${ms(figures.worstClipUploadMs)}`);
}
if (figuresFile) writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');

const passed = results.filter((r) => r.ok).length;
const failed = results.length - passed;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
