// The browser test of the web game: serves the built sites on free loopback ports and drives Debian's
// chromium (over CDP) and firefox-esr (over WebDriver BiDi) through puppeteer-core, checking what a
// player would. Every check runs in both engines unless it says which: the few that need what only
// Chromium offers (its installability check, Lighthouse, killing the browser on a kept profile) say so
// in their name. The game's checks use the test page (the shipped page plus a hook that plays the
// headless runner's scripts and reads the game's state); the site's own checks (loading, transfer,
// caching, install, offline, the audit) use the shipped site as `make serve` sends it. Ends with
// "N passed, N failed".
//
//   node tests/web/browser.mjs --site build-web/web/site --test-site build-web/tests/web/test-site
//        --tool build/tools/halvane-tool [--engines chromium,firefox] [--only WORD] [--kills 20]
//        [--shots DIR] [--figures FILE.json] [--chromium /usr/bin/chromium] [--firefox /usr/bin/firefox-esr]
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serve } from '../../web/tools/serve.mjs';
import { decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const sourceDir = resolve(here, '../..');
const goldenDir = join(sourceDir, 'tests/render/golden');
// The npm packages live with the browser build (web/package-lock.json).
const fromWeb = createRequire(join(sourceDir, 'web/package.json'));
const importFromWeb = async (name) => import(pathToFileURL(fromWeb.resolve(name)).href);
const puppeteer = (await importFromWeb('puppeteer-core')).default;

const argv = process.argv.slice(2);
function option(name, fallback) {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
}
const site = resolve(option('--site', 'build-web/web/site'));
const testSite = resolve(option('--test-site', 'build-web/tests/web/test-site'));
const tool = resolve(option('--tool', 'build/tools/halvane-tool'));
// The daily board's server, beside the tool in the native build unless named.
const boardProgram = resolve(option('--server', join(dirname(tool), '../server/halvane-server')));
const shots = option('--shots', null);
const figuresFile = option('--figures', null);
const only = option('--only', null);
const kills = Number(option('--kills', '20'));
const enginePaths = { chromium: option('--chromium', '/usr/bin/chromium'), firefox: option('--firefox', '/usr/bin/firefox-esr') };
const engines = option('--engines', 'chromium,firefox').split(',').filter(Boolean);
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

const CanvasW = 384;
const CanvasH = 216;
const Patience = 30000; // ms a condition may take to come true before the check fails (never a measure)

// Flags that keep Chromium off the network and quiet: only the loopback servers here are reached.
const ChromiumFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-domain-reliability',
  '--disable-client-side-phishing-detection',
  '--metrics-recording-only',
  '--autoplay-policy=no-user-gesture-required',
  ...(asRoot ? ['--no-sandbox'] : []), // Chromium's sandbox refuses to run as root
];

const results = [];
const figures = {};
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

async function check(name, body) {
  if (only && !name.includes(only)) return;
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

// A server that counts what it sends, so a check can tell how many bytes a visit cost.
async function countingServer(root, mounts = {}) {
  const server = await serve(root, 0, mounts);
  server.sent = 0;
  server.sockets = new Set();
  server.on('connection', (socket) => {
    server.sockets.add(socket);
    let counted = 0;
    const count = () => {
      server.sent += socket.bytesWritten - counted;
      counted = socket.bytesWritten;
    };
    socket.on('data', () => setImmediate(count));
    socket.on('drain', count);
    socket.on('close', () => {
      count();
      server.sockets.delete(socket);
    });
    const write = socket.write;
    socket.write = function (...args) {
      const r = write.apply(this, args);
      setImmediate(count);
      return r;
    };
  });
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.stop = () =>
    new Promise((done) => {
      server.close(() => done());
      for (const s of server.sockets) s.destroy();
    });
  return server;
}

const testServer = await countingServer(testSite, { '/golden/': goldenDir });
// Requests for the rest of the glyph table (the site's glyphs-rest.<hash>.bin), which a first visit leaves.
const RestGlyphs = /\/glyphs-rest\.[0-9a-f]{10}\.bin$/;
testServer.glyphRequests = 0;
testServer.on('request', (request) => {
  if (RestGlyphs.test(new URL(request.url, testServer.url).pathname)) testServer.glyphRequests++;
});
// The rows the whole table has for character c, "r0,…,r11", from the site's rest file (its layout:
// web/tools/glyph-subset.mjs); null when c is not in it.
function restGlyphRows(dir, c) {
  const file = readdirSync(dir).find((f) => RestGlyphs.test('/' + f));
  const bytes = readFileSync(join(dir, file));
  const n = bytes.readUInt32LE(4);
  for (let i = 0; i < n; i++) {
    if (bytes.readUInt16LE(8 + 2 * i) !== c) continue;
    const rows = [];
    for (let r = 0; r < 12; r++) rows.push(bytes.readUInt16LE(8 + 2 * n + (i * 12 + r) * 2));
    return rows.join(',');
  }
  return null;
}

// The real board server on a free loopback port, serving the test page as its site: the page's own
// origin is then a board. Null when the native build has no server.
// `port`: that port again (a server started again where the page was served from).
async function boardServer(wanted = 0) {
  if (!existsSync(boardProgram)) return null;
  const data = mkdtempSync(join(tmpdir(), 'halvane-board-'));
  const child = spawn(boardProgram, ['--port', String(wanted), '--database', `sqlite:${join(data, 'board.sqlite3')}`, '--site',
    testSite, '--today', '2026-03-02'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let log = '';
  const port = await new Promise((done) => {
    child.stdout.on('data', (chunk) => {
      log += chunk;
      const m = /"event":"listening".*?"port":([0-9]+)/.exec(log);
      if (m) done(Number(m[1]));
      if (log.length > 65536) log = log.slice(-4096); // its request lines are read and let go
    });
    child.on('exit', () => done(0));
  });
  const stop = () =>
    new Promise((done) => {
      child.on('exit', () => {
        rmSync(data, { recursive: true, force: true });
        done();
      });
      if (child.exitCode !== null) child.emit('exit');
      else child.kill('SIGTERM');
    });
  return { url: `http://127.0.0.1:${port}/`, port, stop };
}
const board = await boardServer();
const siteServer = await countingServer(site);

function launch(engine, extra = {}) {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: enginePaths.firefox,
      headless: true,
      protocol: 'webDriverBiDi',
      extraPrefsFirefox: {
        // Off the network: no update, telemetry or safe-browsing lists.
        'network.dns.disableIPv6': true,
        'app.update.enabled': false,
        'browser.safebrowsing.malware.enabled': false,
        'browser.safebrowsing.phishing.enabled': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'media.autoplay.default': 0,
        'media.autoplay.blocking_policy': 0,
        'dom.gamepad.test.enabled': true,
      },
      ...extra,
    });
  }
  return puppeteer.launch({
    browser: 'chrome',
    executablePath: enginePaths.chromium,
    headless: true,
    args: ChromiumFlags,
    ...extra,
  });
}

// ---- helpers on a page ----

const DefaultViewport = { width: 1280, height: 720, deviceScaleFactor: 1 };

async function newPage(browser, viewport = DefaultViewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.setViewport(viewport);
  return { context, page };
}

// Resolves once `predicate` holds in the page; fails after `timeout` ms, naming what it waited for.
async function waitFor(page, predicate, arg, timeout = Patience) {
  try {
    return await page.waitForFunction(predicate, { timeout, polling: 'raf' }, arg);
  } catch (e) {
    const what = String(predicate).replace(/\s+/g, ' ').slice(0, 120);
    throw new Error(`${e.message.split('\n')[0]} waiting for ${what}`);
  }
}

function gameState(page) {
  return page.evaluate(() => HalvaneTest.gameState());
}

function waitScreen(page, screen) {
  return waitFor(page, (s) => HalvaneTest.gameState().screen === s, screen);
}

function waitGame(page) {
  return waitFor(page, () => window.HalvaneTest && HalvaneTest.gameState() !== null && HalvanePage.figures.firstFrameMs !== null);
}

async function openGame(browser, viewport = DefaultViewport, url = testServer.url) {
  const { context, page } = await newPage(browser, viewport);
  await page.goto(url);
  await waitGame(page);
  return { context, page };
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

async function click(page, point) {
  await page.mouse.move(point.x - 20, point.y);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await page.mouse.up();
}

async function screenshot(page, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, name) });
}

const number = (state, key) => Number(state[key]);

// ---- touch ----

// Phones held sideways, as the browser test emulates them, and whether their bars leave room for the
// touch controls.
const TouchPhones = [
  { name: '844x390', inBars: true, viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: '915x412', inBars: true, viewport: { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } },
  { name: '640x360', inBars: false, viewport: { width: 640, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
];

// The first tap asks for full screen, which headless Firefox makes its desktop's screen: back to the
// phone's window (as a player pressing Esc would), and two frames laid out for it.
async function backToPhoneWindow(page, width) {
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await waitFor(page, (w) => innerWidth === w && !document.fullscreenElement, width);
  const frames = await page.evaluate(() => HalvanePage.figures.frames);
  await waitFor(page, (n) => HalvanePage.figures.frames >= n + 2, frames);
}

// The controls whose drawn circle reaches into the room (the canvas), by name.
async function controlsOverRoom(page, places) {
  const room = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, right: b.right, bottom: b.bottom };
  });
  const discs = [
    ['movement stick', places.stick.x, places.stick.y, places.stick.drawn],
    ['attack stick', places.attack.x, places.attack.y, places.attack.drawn],
    ...Object.entries(places.buttons).map(([name, b]) => [name, b.x, b.y, b.r]),
  ];
  return discs
    .filter(([, x, y, r]) => {
      const nx = Math.min(Math.max(x, room.left), room.right);
      const ny = Math.min(Math.max(y, room.top), room.bottom);
      return (x - nx) ** 2 + (y - ny) ** 2 < r * r;
    })
    .map(([name]) => name);
}

// Whether the bars' picture shows, and how many of its pixels are lit around each stick's ring.
function barsShown(page, places) {
  return page.evaluate((places) => {
    const bars = document.getElementById('bars');
    const visible = getComputedStyle(bars).visibility === 'visible' && bars.width > 0;
    if (!visible) return { visible };
    const box = bars.getBoundingClientRect();
    const data = bars.getContext('2d').getImageData(0, 0, bars.width, bars.height).data;
    const lit = (s) => {
      let n = 0;
      for (let k = 0; k < 64; k++) {
        const a = (k / 64) * 2 * Math.PI;
        const x = Math.floor(((s.x + Math.cos(a) * s.r - box.left) * bars.width) / box.width);
        const y = Math.floor(((s.y + Math.sin(a) * s.r - box.top) * bars.height) / box.height);
        for (const [dx, dy] of [[0, 0], [1, 0], [-1, 0], [0, 1], [0, -1]]) {
          const i = ((y + dy) * bars.width + x + dx) * 4;
          if (data[i] + data[i + 1] + data[i + 2] > 90) {
            n++;
            break;
          }
        }
      }
      return n;
    };
    return { visible, litAtStick: lit(places.stick), litAtAttack: lit(places.attack) };
  }, places);
}

// Fingers on the glass through puppeteer's touchscreen (CDP in Chromium, WebDriver BiDi in Firefox), held
// and moved one by one while the others stay down.
function handleFingers(page) {
  const down = new Map();
  return {
    async put(id, x, y) {
      if (down.has(id)) await down.get(id).move(x, y);
      else down.set(id, await page.touchscreen.touchStart(x, y));
    },
    async lift(id) {
      const f = down.get(id);
      if (!f) return;
      down.delete(id);
      await f.end();
    },
  };
}

// Plays with the fingers what the scripted player would do (HalvaneTest.advice), one decision per frame
// shown, until `done` holds for the advice; fails when the hero dies or after a long wait.
async function playByTouch(page, fingers, places, done) {
  const Move = 1;
  const Attack = 2;
  const Tap = 3;
  const tapped = {};
  const began = Date.now();
  for (;;) {
    const a = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(HalvaneTest.advice()))));
    if (done(a)) {
      for (const id of [Move, Attack]) await fingers.lift(id);
      return { ...a, ...(await gameState(page)), tapped };
    }
    expect(a.screen !== 'Death', `the hero died (${JSON.stringify(a)})`);
    expect(Date.now() - began < 10 * Patience, `no room cleared yet (${JSON.stringify(a)})`);
    if (a.screen !== 'Run') {
      for (const id of [Move, Attack]) await fingers.lift(id);
      continue;
    }
    const mx = Number(a.moveX);
    const my = Number(a.moveY);
    const s = places.stick;
    if (Math.hypot(mx, my) > 0.05) await fingers.put(Move, s.x + mx * s.r, s.y + my * s.r);
    else await fingers.lift(Move);
    const t = places.attack;
    if (a.attack === '1') await fingers.put(Attack, t.x + Number(a.aimX) * t.r, t.y + Number(a.aimY) * t.r);
    else await fingers.lift(Attack);
    for (const name of a.taps ? a.taps.split(',') : []) {
      const b = places.buttons[name];
      await fingers.put(Tap, b.x, b.y);
      await fingers.lift(Tap);
      tapped[name] = (tapped[name] || 0) + 1;
    }
  }
}

// ---- checks of the files, without a browser ----

const SiteFiles = (dir) => readdirSync(dir).filter((f) => !f.endsWith('.br') && !f.endsWith('.gz'));

await check('the shipped site has no test code; the test page has its hook', async () => {
  const has = (dir, text) => SiteFiles(dir).some((f) => readFileSync(join(dir, f)).includes(text));
  for (const text of ['WebGameState', 'halvane_page_script', 'HalvaneTest', 'PlayScript']) {
    expect(!has(site, text), `the shipped site contains ${text}`);
  }
  expect(has(testSite, 'WebGameState') && has(testSite, 'HalvaneTest'), 'the test page lacks its hook');
});

await check('files are sent compressed, with validators and caching by name', async () => {
  const index = readFileSync(join(site, 'index.html'), 'utf8');
  const wasm = SiteFiles(site).find((f) => /^halvane\.[0-9a-f]{10}\.wasm$/.test(f));
  expect(wasm && index.length > 0, 'the site has no hashed wasm');
  const get = (path, headers = {}) => fetch(siteServer.url + path, { headers });
  for (const [accept, encoding] of [
    ['br, gzip', 'br'],
    ['gzip', 'gzip'],
    ['identity', null],
  ]) {
    const r = await get(wasm, { 'Accept-Encoding': accept });
    await r.arrayBuffer();
    expect(r.status === 200, `${wasm}: ${r.status}`);
    expect(r.headers.get('content-encoding') === encoding, `${accept}: sent ${r.headers.get('content-encoding')}`);
    expect(r.headers.get('content-type') === 'application/wasm', `${wasm} sent as ${r.headers.get('content-type')}`);
    expect(/max-age=31536000/.test(r.headers.get('cache-control')), `${wasm}: ${r.headers.get('cache-control')}`);
  }
  for (const path of ['', 'sw.js']) {
    const r = await get(path, { 'Accept-Encoding': 'gzip' });
    await r.arrayBuffer();
    const tag = r.headers.get('etag');
    expect(r.headers.get('cache-control') === 'no-cache', `/${path}: ${r.headers.get('cache-control')}`);
    expect(tag, `/${path} has no ETag`);
    const again = await get(path, { 'Accept-Encoding': 'gzip', 'If-None-Match': tag });
    expect(again.status === 304, `/${path} with its ETag: ${again.status}`);
    expect((await again.arrayBuffer()).byteLength === 0, '304 with a body');
  }
  // The page's gzipped size: every file a first visit loads.
  let gzip = 0;
  let brotli = 0;
  let raw = 0;
  for (const f of SiteFiles(site)) {
    if (f === 'robots.txt' || RestGlyphs.test('/' + f)) continue;
    const size = statSync(join(site, f)).size;
    raw += size;
    gzip += existsSync(join(site, f + '.gz')) ? statSync(join(site, f + '.gz')).size : size;
    brotli += existsSync(join(site, f + '.br')) ? statSync(join(site, f + '.br')).size : size;
  }
  figures.siteBytes = { raw, gzip, brotli };
  // The game's two modules (the wasm holds the game, the renderer with only the glyphs the game's own texts
  // use, the mixer, the daily board's client and the history of runs), the synthesis worker, the page and
  // its icons: some 360 KB. The rest of the 12 px glyph table (about 100 KB gzipped) is a file of its own that comes only
  // when a character outside those glyphs is drawn, so it is not counted here.
  expect(gzip <= 400 * 1024, `the page is ${kb(gzip)} gzipped`);
});

// ---- the checks in each engine ----

for (const engine of engines) {
  const browser = await launch(engine);
  const firefox = engine === 'firefox';
  const named = (text) => `${engine}: ${text}`;

  await check(named('the title appears, without a quit button'), async () => {
    const { context, page } = await openGame(browser);
    const state = await gameState(page);
    expect(state.screen === 'Title', `screen is ${state.screen}`);
    expect(state.quitButton === '0', 'the title offers to quit');
    // Gone from the screen, not only marked hidden: what a player sees is the game.
    const covered = await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display !== 'none');
    expect(!covered, 'the loading screen stays over the game');
    const px = await canvasPixels(page);
    let lit = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 60) lit++;
    expect(lit > (CanvasW * CanvasH) / 10, `only ${lit} pixels are lit`);
    await waitFor(page, () => !HalvanePage.figures.synthesising);
    const f = await page.evaluate(() => {
      const f = HalvanePage.figures;
      return {
        loadToFirstFrameMs: f.firstFrameMs,
        synthesisMs: f.synthMs,
        worstFrameGapWhileSynthesisingMs: f.worstFrameGapDuringSynthMs,
        clips: f.clips.length,
      };
    });
    figures[engine] = { ...figures[engine], ...f };
    expect(f.clips === 28, `${f.clips} of 28 sound clips arrived`);
    await screenshot(page, `${engine}-title.png`);
    await context.close();
  });

  await check(named('a first visit leaves the rest of the glyphs; a character outside them fetches it once'), async () => {
    const before = testServer.glyphRequests;
    const { context, page } = await openGame(browser);
    await waitFor(page, () => HalvanePage.figures.frames >= 30);
    expect(testServer.glyphRequests === before, 'the first visit fetched the rest of the glyphs');
    const outside = 0x9f39; // 鼹: in the whole table, in none of the game's texts
    const want = restGlyphRows(testSite, outside);
    const fallback = await page.evaluate(() => HalvaneTest.glyphRows(0x25a1));
    expect(want !== null && want !== fallback, 'the rest file lacks the character');
    // Until the rest has come, the fallback; then the table's own glyph, after one fetch.
    const first = await page.evaluate((c) => HalvaneTest.glyphRows(c), outside);
    expect(first === fallback || first === want, `drawn as ${first}`);
    await waitFor(page, (a) => HalvaneTest.glyphRows(a.c) === a.want, { c: outside, want });
    for (const c of [0x9f3e, 0x9f44, outside]) await page.evaluate((x) => HalvaneTest.glyphRows(x), c);
    await waitFor(page, (n) => HalvanePage.figures.frames >= n, (await page.evaluate(() => HalvanePage.figures.frames)) + 10);
    expect(testServer.glyphRequests === before + 1, `the rest was fetched ${testServer.glyphRequests - before} times`);
    expect((await page.evaluate(() => HalvanePage.figures.glyphFetches)) === 1, 'the page fetched it more than once');
    await context.close();
  });

  for (const { script, profile } of [
    { script: 'combat_fight.script' },
    { script: 'screens-shop.script', profile: 'screens-shop.profile' },
  ]) {
    await check(named(`the canvas of ${script} equals the native runner's picture byte for byte`), async () => {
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
        const { context, page } = await newPage(browser);
        await page.goto(testServer.url + query);
        await waitFor(page, () => window.HalvaneTest && HalvaneTest.scriptResult !== null);
        const result = await page.evaluate(() => HalvaneTest.scriptResult);
        expect(result.ok, result.summary);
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

  await check(named('keys start a run and move the hero; losing the focus pauses it'), async () => {
    const { context, page } = await openGame(browser);
    await page.keyboard.press('Enter');
    await waitScreen(page, 'Run');
    const x0 = number(await gameState(page), 'heroX');
    await page.keyboard.down('d');
    await waitFor(page, (x) => Number(HalvaneTest.gameState().heroX) > x + 8, x0);
    await page.keyboard.up('d');
    const y0 = number(await gameState(page), 'heroY');
    await page.keyboard.down('ArrowDown');
    await waitFor(page, (y) => Number(HalvaneTest.gameState().heroY) > y + 8, y0);
    await page.keyboard.up('ArrowDown');
    await page.evaluate(() => {
      const f = HalvanePage.figures;
      f.frames = 0;
      f.frameMsSum = 0;
      f.frameMsWorst = 0;
    });
    const walk = ['w', 'a', 's', 'd'];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.down(walk[i]);
      await page.keyboard.press('j'); // attack (a key both engines' drivers name alike)
      await waitFor(page, (n) => HalvanePage.figures.frames >= n, 60 * (i + 1));
      await page.keyboard.up(walk[i]);
    }
    const f = await page.evaluate(() => {
      const f = HalvanePage.figures;
      return { runFrames: f.frames, runFrameAverageMs: f.frameMsSum / f.frames, runFrameWorstMs: f.frameMsWorst };
    });
    figures[engine] = { ...figures[engine], ...f };
    await screenshot(page, `${engine}-run.png`);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await waitScreen(page, 'Pause');
    await context.close();
  });

  await check(named('a click on 开始下潜 starts a run (two device pixels per CSS pixel)'), async () => {
    const { context, page } = await openGame(browser, { width: 1000, height: 640, deviceScaleFactor: 2 });
    await click(page, await pagePoint(page, 103, 114));
    await waitScreen(page, 'Run');
    await context.close();
  });

  await check(named('a typed seed starts its run, and the pause menu copies it'), async () => {
    const { context, page } = await openGame(browser);
    await click(page, await pagePoint(page, 92, 11));
    await waitScreen(page, 'SeedEntry');
    await page.keyboard.type('0xdw-t5e5');
    await page.keyboard.press('Enter');
    await waitScreen(page, 'Run');
    expect(number(await gameState(page), 'seed') === 123456789, 'the run was not started on the typed seed');
    await page.keyboard.press('Escape');
    await waitScreen(page, 'Pause');
    await click(page, await pagePoint(page, 54, 195));
    await waitFor(page, () => HalvanePage.lastCopied === '0XDW-T5E5');
    await context.close();
  });

  // Firefox hands a paste event made by a script an empty copy of its data, so only Chromium can show
  // what the page does with one; a real Ctrl+V is the same event in both.
  if (!firefox) await check(named('a pasted seed fills the seed entry, read as typing is'), async () => {
    const { context, page } = await openGame(browser);
    await click(page, await pagePoint(page, 92, 11));
    await waitScreen(page, 'SeedEntry');
    // What Ctrl+V makes the browser fire (the page leaves Ctrl shortcuts to it): a paste event.
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '  oxdw t5e5\n');
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
    });
    await page.keyboard.press('Enter');
    await waitScreen(page, 'Run');
    expect(number(await gameState(page), 'seed') === 123456789, 'the run was not started on the pasted seed');
    await context.close();
  });

  await check(named('a dropped replay file plays; a file that is no replay is refused with a toast'), async () => {
    const scratch = mkdtempSync(join(tmpdir(), 'halvane-replay-'));
    try {
      const file = join(scratch, 'run.hvr');
      execFileSync(tool, ['autoplay', '--save-replay', file, '--first', '3', '--careless', '--minutes', '1']);
      const { context, page } = await openGame(browser);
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
      await waitFor(page, () => HalvaneTest.gameState().toast === '1');
      expect((await gameState(page)).screen === 'Title', 'a bad file left the title');
      await drop(readFileSync(file));
      await waitScreen(page, 'Replay');
      await context.close();
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
  });

  const soundCheck = firefox ? 'the first key starts the sounds (no sound output headless: README)' : 'sound reaches the speakers after the first key';
  await check(named(soundCheck), async () => {
    const { context, page } = await openGame(browser);
    await waitFor(page, () => HalvanePage.audio.music[0] !== undefined);
    if (!firefox) {
      // Browsers differ in when a page's sound may start; silenced here, the first key must start it again.
      await page.evaluate(() => HalvanePage.audio.context.suspend());
      await waitFor(page, () => HalvanePage.audio.context.state === 'suspended');
    }
    await page.keyboard.press('ArrowDown');
    if (firefox) {
      // Headless Firefox opens no sound output on a machine without a sound device, so its context
      // never runs: there the check stops at the voices the game started.
      await waitFor(page, () => HalvanePage.audio.voices.some((v) => v && v.playing));
    } else {
      await waitFor(page, () => HalvanePage.audio.context.state === 'running');
      await waitFor(page, () => HalvanePage.audio.rms() > 0);
    }
    await context.close();
  });

  // ---- sound, whatever order the page loads in ----
  // The sounds and the game load side by side; which comes first depends on the phone and the network.
  // Here the page comes from a server of its own that holds back every file whose path matches `hold`
  // until `until` holds in the page, so the order is forced rather than hoped for, the same way in
  // each engine and for the worker's files too. The page is then heard: after the first key the menu
  // loop plays on its music voice (0), the key's click (uiMove, effect 18) on an effect voice (2 and
  // up), and in Chromium the analyser reads sound (headless Firefox has no sound output: README).
  async function openGameHolding(hold, until) {
    const server = await serve(testSite, 0);
    const handler = server.listeners('request')[0];
    let release;
    const released = new Promise((resolve) => {
      release = resolve;
    });
    let held = 0;
    server.removeAllListeners('request');
    server.on('request', (request, response) => {
      if (!hold.test(new URL(request.url, 'http://localhost').pathname)) return handler(request, response);
      held++;
      released.then(() => handler(request, response));
    });
    const { context, page } = await newPage(browser);
    const close = async () => {
      release();
      await context.close();
      server.closeAllConnections();
      server.close();
    };
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'domcontentloaded' });
      await waitFor(page, until, undefined, Patience * 3);
      expect(held > 0, `the page never asked for ${hold}`);
      // How far each side had come when the held files went out.
      const before = await page.evaluate(() => ({
        clips: HalvanePage.figures.clips.length,
        game: !!window.HalvaneTest && HalvaneTest.gameState() !== null,
      }));
      release();
      await waitGame(page);
      return { page, close, before };
    } catch (e) {
      await close();
      throw e;
    }
  }
  async function expectHeard(page) {
    await waitFor(page, () => !HalvanePage.figures.synthesising); // every clip is on the page
    await page.keyboard.press('ArrowDown');
    await waitFor(page, () => {
      const a = HalvanePage.audio;
      return !!(a.voices[0] && a.voices[0].playing && a.voices[0].source.buffer === a.music[0]);
    });
    await waitFor(page, () => {
      const a = HalvanePage.audio;
      return a.voices.slice(2).some((v) => v && v.source && v.source.buffer === a.sfx[18]);
    });
    if (!firefox) {
      await waitFor(page, () => HalvanePage.audio.context.state === 'running');
      await waitFor(page, () => HalvanePage.audio.rms() > 0);
    }
  }

  await check(named('sound plays when every clip is ready before the game has started'), async () => {
    // The game's module waits until the worker has made every clip: a slow phone's usual case.
    const { page, close, before } = await openGameHolding(
      /^\/halvane(\.[\w-]+)?\.(js|wasm)$/,
      () => window.HalvanePage && !HalvanePage.figures.synthesising,
    );
    try {
      expect(before.clips === 28 && !before.game, `${before.clips} clips on the page before the game ran`);
      await expectHeard(page);
    } finally {
      await close();
    }
  });

  await check(named('sound plays when the clips arrive after the game has started'), async () => {
    // The worker waits until the title is on the screen.
    const { page, close, before } = await openGameHolding(
      /^\/(synth-worker|halvane-synth)(\.[\w-]+)?\.(js|wasm)$/,
      () => window.HalvaneTest && HalvaneTest.gameState() !== null && HalvanePage.figures.firstFrameMs !== null,
    );
    try {
      expect(before.clips === 0 && before.game, `${before.clips} clips on the page before the worker ran`);
      await expectHeard(page);
    } finally {
      await close();
    }
  });

  // A run left from the pause menu has ended: its replay is kept in the page's IndexedDB store and the
  // history plays it, before and after a reload.
  const abandonRun = async (page) => {
    await page.keyboard.press('Enter');
    await waitScreen(page, 'Run');
    await page.keyboard.press('Escape');
    await waitScreen(page, 'Pause');
    await click(page, await pagePoint(page, 228, 163)); // 放弃本局, which asks first
    await waitScreen(page, 'Question');
    await click(page, await pagePoint(page, 156, 132)); // 放弃
    await waitScreen(page, 'Title');
  };
  await check(named('a finished run is watched from the history, also after a reload'), async () => {
    const { context, page } = await openGame(browser);
    await abandonRun(page);
    await waitFor(page, () => HalvanePage.replays.names().length === 1);
    const watch = async () => {
      await click(page, await pagePoint(page, 274, 11)); // 历史
      await waitScreen(page, 'History');
      await waitFor(page, () => HalvaneTest.gameState().historyWatch === '1');
      await screenshot(page, `${engine}-history.png`);
      await click(page, await pagePoint(page, 222, 59)); // 观看, the newest run's
      await waitScreen(page, 'Replay');
    };
    await watch();
    await page.keyboard.press('Escape');
    await waitScreen(page, 'History');
    await page.reload();
    await waitGame(page);
    await watch();
    await context.close();
  });

  await check(named('a page that may not keep replays says so and plays on'), async () => {
    const { context, page } = await newPage(browser);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    });
    await page.goto(testServer.url);
    await waitGame(page);
    await abandonRun(page);
    await waitFor(page, () => HalvaneTest.gameState().toast === '1');
    await click(page, await pagePoint(page, 274, 11));
    await waitScreen(page, 'History');
    expect((await gameState(page)).historyWatch === '0', 'a replay the page could not keep is offered');
    await page.keyboard.press('Escape');
    await waitScreen(page, 'Title');
    await page.keyboard.press('Enter');
    await waitScreen(page, 'Run');
    await context.close();
  });

  await check(named("the page's own origin is its board when it answers as one; a static host is none"), async () => {
    expect(board !== null && board.port !== 0, `no board server to serve the page (${boardProgram})`);
    const { context, page } = await openGame(browser, DefaultViewport, board.url);
    await waitFor(page, () => HalvaneTest.gameState().board === '2'); // answered the health call as a board
    await context.close();
    const plain = await openGame(browser);
    await waitFor(plain.page, () => HalvaneTest.gameState().board === '4'); // something answered: no board
    await plain.context.close();
  });

  await check(named("the day's scored daily goes on the page's board, shows its rank and is watched"), async () => {
    expect(board !== null && board.port !== 0, `no board server to serve the page (${boardProgram})`);
    const { context, page } = await openGame(browser, DefaultViewport, board.url);
    try {
      await waitFor(page, () => HalvaneTest.gameState().board === '2');
      // The scripted player's run of the server's day, ended as a scored daily ends; the same journal
      // handed over as the day before's too, which the server refuses with its reason.
      const played = await page.evaluate(() => Module._WebTestBoardDaily(20260302, 1));
      expect(played === 1, 'the scripted daily did not end');
      // The question over the summary, typed into once its hold is over; Return says yes.
      await waitFor(page, () => {
        const s = HalvaneTest.gameState();
        return s.screen === 'BoardQuestion' && s.askHeld === '0';
      });
      await page.keyboard.type('Ada');
      await page.keyboard.press('Enter');
      await waitFor(page, () => HalvaneTest.gameState().upload === '2' && HalvaneTest.gameState().uploadBefore === '3');
      const state = await page.evaluate(() => HalvaneTest.gameState());
      expect(state.screen === 'Death', `answered, the game shows ${state.screen}`);
      // Each engine's page is a player of its own on the one server: the first at 1, the next at 2.
      expect(Number(state.uploadRank) >= 1, `uploaded at rank ${state.uploadRank}`);
      expect(state.uploadBeforeCode === 'other_date', `refused for ${state.uploadBeforeCode}`);
      // The title's 排行榜 button opens today's board with the player's rank; 观看 plays the entry.
      const press = (id) => page.evaluate((n) => Module._WebTestActivate(n), ['title', 'board', 'board_watch0'].indexOf(id));
      await press('title');
      await waitFor(page, () => HalvaneTest.gameState().screen === 'Title');
      await press('board');
      await waitFor(
        page,
        (rank) => HalvaneTest.gameState().boardYou === rank && Number(HalvaneTest.gameState().boardRows) >= Number(rank),
        state.uploadRank,
      );
      await press('board_watch0');
      await waitFor(page, () => HalvaneTest.gameState().screen === 'Replay');
    } finally {
      await context.close();
    }
  });

  await check(named('a daily ended while the board is down waits, and goes once it is up again'), async () => {
    const first = await boardServer();
    expect(first !== null && first.port !== 0, `no board server to serve the page (${boardProgram})`);
    const { context, page } = await openGame(browser, DefaultViewport, first.url);
    let again = null;
    try {
      await waitFor(page, () => HalvaneTest.gameState().board === '2');
      await first.stop(); // down during the run
      const played = await page.evaluate(() => Module._WebTestBoardDaily(20260302, 0));
      expect(played === 1, 'the scripted daily did not end');
      await waitFor(page, () => {
        const s = HalvaneTest.gameState();
        return s.screen === 'BoardQuestion' && s.askHeld === '0';
      });
      await page.keyboard.type('Ada');
      await page.keyboard.press('Enter');
      // Waiting (等待上传) once a try found the server unreachable (BoardProblem::Offline).
      await waitFor(page, () => HalvaneTest.gameState().upload === '1' && HalvaneTest.gameState().uploadProblem === '2');
      again = await boardServer(first.port);
      expect(again !== null && again.port === first.port, 'the board did not start again on its port');
      // The client's backoff (5 s doubling, jittered) decides when: the guard only ends a hung check.
      await waitFor(page, () => HalvaneTest.gameState().upload === '2', undefined, 4 * Patience);
      const state = await page.evaluate(() => HalvaneTest.gameState());
      expect(state.uploadRank === '1', `uploaded at rank ${state.uploadRank}`);
    } finally {
      await context.close();
      if (again) await again.stop();
    }
  });

  // The store's bounds, straight through the page's own functions: the newest ten automatic replays, the
  // oldest of them dropped to make room for the player's own, one bigger than the whole store refused
  // and said; what is kept is read back after a reload. A read queued after the writes answers only once
  // they are in the database, so nothing here waits on time.
  await check(named('the replay store keeps ten automatic replays, makes room for the player\'s own, refuses what cannot fit'), async () => {
    const { context, page } = await openGame(browser);
    await waitFor(page, () => HalvanePage.replays.version() >= 0);
    const MiB = 1024 * 1024;
    const kept = await page.evaluate(async (MiB) => {
      const r = HalvanePage.replays;
      const size = (name) => new Promise((done) => r.read(name, (bytes) => done(bytes ? bytes.length : -1)));
      const sorted = () => r.names().sort();
      r.keep('own-1.hvr', false, new Uint8Array(1024).fill(7));
      for (let i = 1; i <= 12; i++) r.keep(`auto-${String(i).padStart(2, '0')}.hvr`, true, new Uint8Array(MiB).fill(i));
      const ten = sorted();
      r.keep('own-2.hvr', false, new Uint8Array(20 * MiB).fill(9)); // 20 MiB: seven automatic ones make room
      const roomMade = sorted();
      const before = r.takeTrouble();
      r.keep('own-3.hvr', false, new Uint8Array(25 * MiB)); // more than the whole store
      const refused = r.takeTrouble();
      return { ten, roomMade, before, refused, after: sorted(), own2: await size('own-2.hvr'), auto12: await size('auto-12.hvr') };
    }, MiB);
    const autos = (from, to) => Array.from({ length: to - from + 1 }, (_, k) => `auto-${String(from + k).padStart(2, '0')}.hvr`);
    const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
    expect(same(kept.ten, [...autos(3, 12), 'own-1.hvr']), `ten automatic and the own: ${kept.ten}`);
    expect(same(kept.roomMade, [...autos(10, 12), 'own-1.hvr', 'own-2.hvr']), `room made: ${kept.roomMade}`);
    expect(kept.before === 0 && kept.refused === 1, `trouble ${kept.before}, then ${kept.refused} (1: full)`);
    expect(same(kept.after, kept.roomMade), `after the refusal: ${kept.after}`);
    expect(kept.own2 === 20 * MiB && kept.auto12 === MiB, `read back: ${kept.own2}, ${kept.auto12} bytes`);
    await page.reload();
    await waitGame(page);
    await waitFor(page, () => HalvanePage.replays.version() >= 0);
    const reread = await page.evaluate(() => HalvanePage.replays.names().sort());
    expect(same(reread, kept.roomMade), `after a reload: ${reread}`);
    await context.close();
  });

  await check(named('a setting survives a reload'), async () => {
    const { context, page } = await openGame(browser);
    const storedVolume = () => {
      const text = localStorage.getItem('halvane.profile') || '';
      const m = /^f halvane_rogue_volume (\S+)$/m.exec(text);
      return m ? Math.round(Number(m[1]) * 100) : null;
    };
    await page.keyboard.press('Minus');
    await waitFor(page, `(${storedVolume})() === 60`);
    await page.keyboard.press('Minus');
    await waitFor(page, `(${storedVolume})() === 50`);
    await page.reload();
    await waitGame(page);
    await page.keyboard.press('Equal');
    await waitFor(page, `(${storedVolume})() !== 50`);
    const after = await page.evaluate(storedVolume);
    expect(after === 60, `the volume went to ${after} % after the reload`);
    await context.close();
  });

  await check(named('a profile lost from localStorage comes back from its IndexedDB copy'), async () => {
    const { context, page } = await openGame(browser);
    await page.keyboard.press('Minus'); // 70 % → 60 %, saved at once
    await waitFor(page, () => /^f halvane_rogue_volume 0\.6/m.test(localStorage.getItem('halvane.profile') || ''));
    // What a killed browser leaves when localStorage had not reached the disk: the older text.
    await page.evaluate(() => {
      localStorage.removeItem('halvane.profile');
      localStorage.removeItem('halvane.mirror-stamp');
    });
    await page.reload();
    await waitGame(page);
    const text = await page.evaluate(() => localStorage.getItem('halvane.profile') || '');
    expect(/^f halvane_rogue_volume 0\.6/m.test(text), 'the volume was not taken back');
    await context.close();
  });

  // Phones held sideways: the bars beside the canvas are 61 canvas px (102 CSS px) at 844 × 390 and 48
  // (92 CSS px) at 915 × 412, room for the touch controls; at 640 × 360 they are 21 (32 CSS px) and the
  // controls stay over the room. What covers the room is read from where the game says the controls
  // are; the sticks must move the hero at each size, and the bars' picture must show them.
  await check(named('touch controls sit beside the room where the bars have room (844 × 390, 915 × 412, 640 × 360)'), async () => {
    for (const phone of TouchPhones) {
      const { context, page } = await openGame(browser, phone.viewport);
      const start = await pagePoint(page, 103, 114);
      const tap = await page.touchscreen.touchStart(start.x, start.y);
      await tap.end();
      await waitScreen(page, 'Run');
      await waitFor(page, () => HalvaneTest.gameState().touch === '1');
      await backToPhoneWindow(page, phone.viewport.width);
      const places = await page.evaluate(() => HalvanePage.touchPlaces());
      const covering = await controlsOverRoom(page, places);
      figures.touch = { ...figures.touch, [`${engine} ${phone.name}`]: { inBars: places.inBars, overRoom: covering } };
      expect(places.inBars === phone.inBars, `${phone.name}: the controls are ${places.inBars ? 'in the bars' : 'over the room'}`);
      expect(covering.length === (phone.inBars ? 0 : 10), `${phone.name}: over the room: ${covering.join(' ') || 'nothing'}`);
      const bars = await barsShown(page, places);
      expect(bars.visible === phone.inBars, `${phone.name}: the bars' picture is ${bars.visible ? 'shown' : 'hidden'}`);
      if (phone.inBars) expect(bars.litAtStick > 20 && bars.litAtAttack > 20, `${phone.name}: the bars show no sticks`);

      const x0 = number(await gameState(page), 'heroX');
      const stick = places.stick;
      const finger = await page.touchscreen.touchStart(stick.x, stick.y);
      await finger.move(stick.x + stick.r, stick.y);
      await waitFor(page, () => Number(HalvaneTest.gameState().stickX) > 0.5);
      await waitFor(page, (x) => Number(HalvaneTest.gameState().heroX) > x + 8, x0);
      await screenshot(page, `${engine}-touch-${phone.name}.png`);
      await finger.end();
      await context.close();
    }
  });

  // Two fingers on the sticks and a third on the buttons, as a player holds a phone: the scripted
  // player's choices (where to walk, whom to hit, when to dash) made only through the controls in the
  // bars, from the first room until a combat room is cleared.
  await check(named('a touch player clears the first combat room with the controls in the bars (844 × 390)'), async () => {
    const { context, page } = await openGame(browser, TouchPhones[0].viewport);
    const seed = await pagePoint(page, 92, 11);
    const tap = await page.touchscreen.touchStart(seed.x, seed.y);
    await tap.end();
    await waitScreen(page, 'SeedEntry');
    await page.keyboard.type('0xdw-t5e5');
    await page.keyboard.press('Enter');
    await waitScreen(page, 'Run');
    await backToPhoneWindow(page, TouchPhones[0].viewport.width);
    const fingers = handleFingers(page);
    const places = await page.evaluate(() => HalvanePage.touchPlaces());
    expect(places.inBars, 'the controls are over the room');
    const began = Date.now();
    const end = await playByTouch(page, fingers, places, (a) => Number(a.cleared) >= 1);
    figures.touchPlayer = { ...figures.touchPlayer, [engine]: { seconds: (Date.now() - began) / 1000, runTime: Number(end.runTime || 0), room: end.room, hp: end.hp, taps: end.tapped } };
    await screenshot(page, `${engine}-touch-player.png`);
    await context.close();
  });

  await check(named('全屏 follows the page: on after the first tap, off when the browser leaves full screen'), async () => {
    const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const { context, page } = await openGame(browser, phone);
    const sky = await pagePoint(page, 192, 60); // no button there
    const tap = await page.touchscreen.touchStart(sky.x, sky.y);
    await tap.end();
    await waitFor(page, () => document.fullscreenElement !== null);
    await waitFor(page, () => HalvaneTest.gameState().fullscreen === '1');
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, () => document.fullscreenElement === null && HalvaneTest.gameState().fullscreen === '0');
    await context.close();
  });

  await check(named('a gamepad starts a run'), async () => {
    const { context, page } = await newPage(browser);
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { id: 'Virtual pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
      window.virtualPad = pad;
      Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null], configurable: true });
    });
    await page.goto(testServer.url);
    await waitGame(page);
    await page.evaluate(() => Object.assign(window.virtualPad.buttons[9], { pressed: true, value: 1 }));
    await waitScreen(page, 'Run');
    await page.evaluate(() => Object.assign(window.virtualPad.buttons[9], { pressed: false, value: 0 }));
    expect((await gameState(page)).pad === '1', 'the game does not see the pad as the device in use');
    await context.close();
  });

  await check(named("the game speaks the first of the browser's languages it has"), async () => {
    const cases = [
      [['fr-FR', 'zh-CN', 'en'], 'zh'],
      [['de-DE', 'en-GB'], 'en'],
      [['ja'], 'en'],
      [[], 'zh'],
    ];
    for (const [languages, want] of cases) {
      const { context, page } = await newPage(browser);
      await page.evaluateOnNewDocument((list) => {
        Object.defineProperty(navigator, 'languages', { get: () => list, configurable: true });
        Object.defineProperty(navigator, 'language', { get: () => list[0], configurable: true });
      }, languages);
      await page.goto(testServer.url);
      await waitGame(page);
      const spoken = (await gameState(page)).language;
      expect(spoken === want, `[${languages.join(', ')}]: the game speaks ${spoken}, not ${want}`);
      await context.close();
    }
  });

  // ---- the shipped site ----

  await check(named('the loading screen shows the name and a bar before the game, and says when a file fails'), async () => {
    const { context, page } = await newPage(browser);
    // The wasm held back: what shows meanwhile is the page's own HTML and CSS.
    await page.setRequestInterception(true);
    let held = null;
    let failWasm = false;
    let heldNow = null;
    const asked = new Promise((resolve) => {
      heldNow = resolve;
    });
    page.on('request', (request) => {
      if (!/\.wasm$/.test(new URL(request.url()).pathname) || !/halvane\.[0-9a-f]{10}/.test(request.url())) {
        request.continue();
      } else if (failWasm) {
        request.respond({ status: 404, contentType: 'text/plain', body: 'not found' });
      } else {
        held = request;
        heldNow();
      }
    });
    await page.goto(siteServer.url);
    await waitFor(page, () => document.getElementById('bar').getAttribute('role') === 'progressbar');
    const shown = await page.evaluate(() => {
      const loading = document.getElementById('loading');
      const box = loading.getBoundingClientRect();
      return { hidden: loading.hidden, text: loading.textContent, width: box.width };
    });
    expect(!shown.hidden && shown.width > 0 && shown.text.includes('星烬长阶'), 'no name while the game loads');
    // The page asks for the wasm while its loading screen shows; it is let go only once it has been asked
    // for (released before the request came, it would be held for ever).
    let notAsked = null;
    await Promise.race([
      asked,
      new Promise((resolve, reject) => {
        notAsked = setTimeout(() => reject(new Error('the wasm was not asked for')), 30000);
      }),
    ]);
    clearTimeout(notAsked);
    await screenshot(page, `${engine}-loading.png`);
    await held.continue();
    await waitFor(page, () => HalvanePage.figures.firstFrameMs !== null);
    expect(
      await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display === 'none'),
      'the loading screen stays over the game',
    );
    // A file that fails: a message that says what to do.
    failWasm = true;
    const fresh = await newPage(browser);
    await fresh.page.setRequestInterception(true);
    fresh.page.on('request', (request) => {
      if (/halvane\.[0-9a-f]{10}\.wasm$/.test(request.url())) request.respond({ status: 404, contentType: 'text/plain', body: 'gone' });
      else request.continue();
    });
    await fresh.page.goto(siteServer.url);
    await waitFor(fresh.page, () => document.getElementById('loading').classList.contains('failed'));
    const message = await fresh.page.evaluate(() => document.getElementById('status').textContent);
    expect(/刷新|reload/i.test(message) && /halvane\.wasm/.test(message), `the message: ${message}`);
    await fresh.context.close();
    await context.close();
  });

  await check(named('opened as a file, the page says to serve it'), async () => {
    const { context, page } = await newPage(browser);
    await page.goto(pathToFileURL(join(site, 'index.html')).href);
    await waitFor(page, () => document.getElementById('loading').classList.contains('failed'));
    const message = await page.evaluate(() => document.getElementById('status').textContent);
    expect(message.includes('make serve'), `the message: ${message}`);
    await context.close();
  });

  await check(named('a repeat visit transfers under 5 KB; the game starts offline and updates cleanly'), async () => {
    const scratch = mkdtempSync(join(tmpdir(), 'halvane-site-'));
    cpSync(site, scratch, { recursive: true });
    const own = await countingServer(scratch);
    let stopped = false;
    try {
      const { context, page } = await newPage(browser);
      await page.goto(own.url);
      await waitFor(page, () => HalvanePage.figures.firstFrameMs !== null && !HalvanePage.figures.synthesising);
      await waitFor(page, () => HalvanePage.serviceWorker && HalvanePage.serviceWorker.active !== null);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const first = own.sent;
      // The repeat visit: the page from the worker's copy, and the worker's own check for a new version.
      own.sent = 0;
      await page.goto('about:blank');
      await page.goto(own.url);
      await waitFor(page, () => HalvanePage.figures.firstFrameMs !== null);
      await waitFor(page, () => !!HalvanePage.serviceWorker);
      await page.evaluate(() => HalvanePage.serviceWorker.update());
      const repeat = own.sent;
      figures[engine] = { ...figures[engine], firstVisitBytes: first, repeatVisitBytes: repeat };
      expect(repeat < 5 * 1024, `the repeat visit sent ${repeat} bytes`);
      expect(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is not kept offline');

      // A new version on the server: it installs, waits, and the player is told.
      for (const [file, pattern, next] of [
        ['sw.js', /"version":"([0-9a-f]+)"/, '"version":"$1next"'],
        ['index.html', /name="halvane-version" content="([0-9a-f]+)"/, 'name="halvane-version" content="$1next"'],
      ]) {
        const path = join(scratch, file);
        writeFileSync(path, readFileSync(path, 'utf8').replace(pattern, next));
        for (const ext of ['.br', '.gz']) rmSync(path + ext, { force: true });
      }
      await page.evaluate(() => HalvanePage.serviceWorker.update());
      await waitFor(page, () => HalvanePage.updateReady === true && !document.getElementById('update').hidden);
      expect((await page.evaluate(() => caches.keys())).length === 2, 'the new version is not kept beside the old');
      await page.click('#update-now');
      await waitFor(page, () => window.HalvanePage && HalvanePage.figures.firstFrameMs !== null && !HalvanePage.updateReady);
      const keys = await page.evaluate(() => caches.keys());
      expect(keys.length === 1 && keys[0].endsWith('next'), `caches after the update: ${keys.join(', ')}`);

      // Offline: no server at all, and the game starts.
      await own.stop();
      stopped = true;
      await page.reload();
      await waitFor(page, () => window.HalvanePage && HalvanePage.figures.firstFrameMs !== null);
      await context.close();
    } finally {
      if (!stopped) await own.stop();
      rmSync(scratch, { recursive: true, force: true });
    }
  });

  await check(named('the manifest names the game and its icons; the app is installable'), async () => {
    // Chromium installs nothing from an incognito context: this one uses the browser's own.
    const page = await browser.newPage();
    await page.setViewport(DefaultViewport);
    await page.goto(siteServer.url);
    await waitFor(page, () => HalvanePage.figures.firstFrameMs !== null);
    const manifest = await page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
    expect(manifest.name.includes('星烬长阶') && manifest.short_name, 'names');
    expect(manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && manifest.theme_color, 'display');
    const icons = manifest.icons.map((i) => `${i.sizes}/${i.purpose}`).sort();
    expect(icons.join(' ') === '192x192/any 512x512/any 512x512/maskable', `icons: ${icons.join(' ')}`);
    for (const icon of manifest.icons) {
      const png = decodePng(Buffer.from(await page.evaluate((src) => fetch(src).then((r) => r.arrayBuffer()).then((b) => Array.from(new Uint8Array(b))), icon.src)));
      expect(`${png.width}x${png.height}` === icon.sizes, `${icon.src} is ${png.width}x${png.height}`);
      if (icon.purpose === 'maskable') expect(png.rgba[3] === 255, 'the maskable icon has see-through corners');
    }
    if (!firefox) {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      expect(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
    }
    await page.close();
  });

  if (!firefox) {
    await check(named('time to the first frame on slow 4G at 4× CPU (a figure)'), async () => {
      const { context, page } = await newPage(browser);
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      // DevTools' "Slow 4G": 562.5 ms latency, 1.44 Mb/s down, 675 kb/s up.
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency: 562.5,
        downloadThroughput: (1.6 * 1024 * 1024 * 0.9) / 8,
        uploadThroughput: (750 * 1024 * 0.9) / 8,
      });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.goto(siteServer.url, { timeout: 120000 });
      await waitFor(page, () => HalvanePage.figures.firstFrameMs !== null, undefined, 120000);
      figures.slow4gFirstFrameMs = await page.evaluate(() => HalvanePage.figures.firstFrameMs);
      figures.slow4gLoadingShownMs = await page.evaluate(() => {
        const paint = performance.getEntriesByName('first-contentful-paint')[0];
        return paint ? paint.startTime : null;
      });
      await context.close();
    });
  }

  await browser.close();
}

// ---- Chromium only ----

if (engines.includes('chromium')) {
  await check('chromium: Lighthouse (mobile) scores every category at least 95', async () => {
    const { default: lighthouse } = await importFromWeb('lighthouse');
    const { launch: launchChrome } = await importFromWeb('chrome-launcher');
    const chrome = await launchChrome({
      chromePath: enginePaths.chromium,
      chromeFlags: ['--headless=new', ...ChromiumFlags],
      logLevel: 'silent',
    });
    try {
      const result = await lighthouse(siteServer.url, { port: chrome.port, logLevel: 'error', output: 'json' });
      const scores = Object.fromEntries(Object.values(result.lhr.categories).map((c) => [c.id, Math.round(c.score * 100)]));
      figures.lighthouse = scores;
      const low = Object.entries(scores).filter(([, s]) => s < 95);
      const failing = Object.values(result.lhr.audits)
        .filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative')
        .map((a) => a.id);
      expect(Object.keys(scores).length >= 4 && low.length === 0, `${JSON.stringify(scores)} (audits below 0.9: ${failing.join(', ')})`);
    } finally {
      await chrome.kill();
    }
  });

  await check(`chromium: killed with SIGKILL mid-run ${kills} times, it offers 继续 and loses at most 5 s each time`, async () => {
    const profile = mkdtempSync(join(tmpdir(), 'halvane-kept-'));
    const lost = [];
    try {
      // Deterministic kill moments, spread over 1 to 8 s of play after each start.
      const delays = Array.from({ length: kills }, (_, i) => 1000 + ((i * 2654435761) % 7000));
      let browser = null;
      const open = async () => {
        browser = await launch('chromium', { userDataDir: profile });
        const page = (await browser.pages())[0] || (await browser.newPage());
        await page.setViewport(DefaultViewport);
        await page.goto(testServer.url);
        await waitGame(page);
        return page;
      };
      let page = await open();
      await page.keyboard.press('Enter'); // a new run
      await waitScreen(page, 'Run');
      for (let i = 0; i < kills; i++) {
        const started = number(await gameState(page), 'runTime');
        await waitFor(page, (t) => Number(HalvaneTest.gameState().runTime) >= t, started + delays[i] / 1000, 60000);
        const before = number(await gameState(page), 'runTime');
        const process = browser.process();
        process.kill('SIGKILL');
        await new Promise((done) => (process.exitCode !== null || process.signalCode !== null ? done() : process.once('exit', done)));
        page = await open();
        const title = await gameState(page);
        expect(title.screen === 'Title' && title.continueButton === '1', `kill ${i + 1}: no 继续 (${JSON.stringify(title)})`);
        await page.keyboard.press('Enter'); // 继续 heads the title
        await waitScreen(page, 'Pause');
        const after = number(await gameState(page), 'runTime');
        lost.push(before - after);
        expect(before - after <= 5, `kill ${i + 1}: ${(before - after).toFixed(2)} s lost`);
        await page.keyboard.press('Escape');
        await waitScreen(page, 'Run');
      }
      await browser.close();
    } finally {
      figures.killLostSeconds = lost.map((v) => Number(v.toFixed(2)));
      rmSync(profile, { recursive: true, force: true });
    }
  });
}

await testServer.stop();
await siteServer.stop();
if (board) await board.stop();

// ---- figures ----
if (figures.siteBytes) {
  const s = figures.siteBytes;
  console.log(`figure: the whole page ${kb(s.raw)} raw, ${kb(s.gzip)} gzipped, ${kb(s.brotli)} brotli`);
}
for (const engine of engines) {
  const f = figures[engine] || {};
  if (f.firstVisitBytes !== undefined) console.log(`figure: ${engine}: first visit sent ${kb(f.firstVisitBytes)}, a repeat visit ${kb(f.repeatVisitBytes)}`);
  if (f.loadToFirstFrameMs) console.log(`figure: ${engine}: load to first frame ${f.loadToFirstFrameMs.toFixed(0)} ms; sounds made in ${(f.synthesisMs || 0).toFixed(0)} ms, longest wait between two frames meanwhile ${(f.worstFrameGapWhileSynthesisingMs || 0).toFixed(1)} ms`);
  if (f.runFrames) console.log(`figure: ${engine}: ${f.runFrames} frames of a run: ${f.runFrameAverageMs.toFixed(2)} ms on average, ${f.runFrameWorstMs.toFixed(2)} ms at worst`);
}
if (figures.slow4gFirstFrameMs) console.log(`figure: chromium, slow 4G at 4× CPU: the loading screen at ${(figures.slow4gLoadingShownMs || 0).toFixed(0)} ms, the first frame at ${figures.slow4gFirstFrameMs.toFixed(0)} ms`);
for (const [where, t] of Object.entries(figures.touch || {})) {
  console.log(`figure: touch at ${where}: controls ${t.inBars ? 'in the bars' : 'over the room'}; over the room: ${t.overRoom.join(', ') || 'nothing'}`);
}
for (const [engine, t] of Object.entries(figures.touchPlayer || {})) {
  console.log(`figure: ${engine}: the touch player cleared a ${t.room} room after ${t.runTime.toFixed(1)} s of play (hp ${t.hp}; taps ${JSON.stringify(t.taps)})`);
}
if (figures.lighthouse) console.log(`figure: Lighthouse ${JSON.stringify(figures.lighthouse)}`);
if (figures.killLostSeconds) console.log(`figure: s lost per kill: ${figures.killLostSeconds.join(' ')}`);
if (figuresFile) writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');

const passed = results.filter((r) => r.ok).length;
const failed = results.length - passed;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
