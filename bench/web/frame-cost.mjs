// The browser page's own cost per frame (game update, drawing and showing the canvas, as the page times
// it) in headless Chromium, at full speed and with the CPU throttled 4× through the DevTools protocol
// (Emulation.setCPUThrottlingRate, a phone's speed or so): the title, then a run walked and fought
// through its first rooms. Prints the average, the 99th percentile and the worst frame of each, and the
// same for the part of it that shows the canvas (HalvanePage.present: the page's putImageData).
//   node bench/web/frame-cost.mjs --site build-web/web/site [--frames 900] [--chromium /usr/bin/chromium]
// Needs web/node_modules (make web installs it: puppeteer-core). A measurement for bench/README.md, not a test.
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const webDir = resolve(here, '../../web');
// The npm packages live with the browser build (web/package-lock.json).
const fromWeb = createRequire(join(webDir, 'package.json'));
const puppeteer = (await import(pathToFileURL(fromWeb.resolve('puppeteer-core')).href)).default;
const { serve } = await import(pathToFileURL(join(webDir, 'tools/serve.mjs')).href);
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = resolve(option('--site', 'build-web/web/site'));
const frames = Number(option('--frames', '900'));
const chromiumPath = option('--chromium', '/usr/bin/chromium');

const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  browser: 'chrome',
  executablePath: chromiumPath,
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    ...(asRoot ? ['--no-sandbox'] : [])], // Chromium's sandbox refuses to run as root
});

function summary(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const average = samples.reduce((a, b) => a + b, 0) / samples.length;
  return { frames: samples.length, average, p99: at(0.99), worst: sorted[sorted.length - 1] };
}

// Collects the page's frame costs from now until `count` more frames were drawn, while `act` plays.
async function measure(page, count, act) {
  await page.evaluate(() => {
    window.frameCosts = [];
    window.showCosts = [];
    if (!window.frameCostKept) {
      const own = HalvanePage.frameCost;
      HalvanePage.frameCost = function (ms) {
        window.frameCosts.push(ms);
        own(ms);
      };
      const present = HalvanePage.present;
      HalvanePage.present = function (...args) {
        const t0 = performance.now();
        present(...args);
        window.showCosts.push(performance.now() - t0);
      };
      window.frameCostKept = true;
    }
  });
  const playing = act();
  await page.waitForFunction((n) => window.frameCosts.length >= n, { timeout: 600000, polling: 500 }, count);
  const costs = await page.evaluate(() => window.frameCosts);
  const show = summary(await page.evaluate(() => window.showCosts));
  return { playing, ...summary(costs), show };
}

const results = [];
for (const rate of [1, 4]) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await page.goto(base);
  await page.waitForFunction(() => window.HalvanePage && HalvanePage.figures.firstFrameMs !== null,
    { timeout: 120000 });
  await page.waitForFunction(() => !HalvanePage.figures.synthesising, { timeout: 120000 });
  await page.emulateCPUThrottling(rate === 1 ? null : rate);  // Emulation.setCPUThrottlingRate
  const title = await measure(page, Math.min(frames, 300), async () => {});
  delete title.playing;
  results.push({ rate, what: 'title', ...title });
  // Enter on the title starts a run (the page itself has no test hook to tell the screen: give it a moment).
  await page.keyboard.press('Enter');
  await new Promise((done) => setTimeout(done, 1500));
  let stop = false;
  const play = async () => {
    const walk = ['d', 's', 'a', 'w', 'd', 'd', 'w', 's'];
    for (let i = 0; !stop; i++) {
      const key = walk[i % walk.length];
      await page.keyboard.down(key);
      for (let k = 0; k < 6 && !stop; k++) {
        await page.keyboard.press('Space');
        await new Promise((done) => setTimeout(done, 120));
      }
      await page.keyboard.up(key);
    }
  };
  const run = await measure(page, frames, () => play());
  stop = true;
  await run.playing;
  delete run.playing;
  results.push({ rate, what: 'run', ...run });
  await context.close();
}
await browser.close();
server.close();

const ms = (v) => `${v.toFixed(3)} ms`;
for (const r of results) {
  console.log(`${r.rate}x CPU, ${r.what}: ${r.frames} frames, average ${ms(r.average)}, p99 ${ms(r.p99)}, worst ${ms(r.worst)}` +
    `; showing the canvas: average ${ms(r.show.average)}, p99 ${ms(r.show.p99)}`);
}
