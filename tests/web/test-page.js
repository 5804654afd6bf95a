// The browser test's page script, loaded before the page's own (web/page.js) on the test page only.
// ?script=<file> (and &profile=<file>) plays a scripted session of this site with a fixed clock seed
// and date, as the headless runner does, and shows its first shot; HalvaneTest.gameState() reads what the
// game shows (WebGameState of the test module).
'use strict';

// The module's malloc'd line of name=value pairs as an object.
function takeLine(at) {
  const line = UTF8ToString(at);
  Module._free(at);
  const fields = {};
  line.split(' ').forEach(function (pair) {
    const eq = pair.indexOf('=');
    if (eq > 0) fields[pair.slice(0, eq)] = pair.slice(eq + 1);
  });
  return fields;
}

let lastAdvice = null; // performance.now() of the last advice, ms

window.HalvaneTest = {
  script: null,
  scriptProfile: null,
  scriptResult: null,
  // What the game shows (WebGameState); null before start-up.
  gameState: function () {
    if (!window.Module || !Module.calledRun || !Module._WebGameState) return null;
    return takeLine(Module._WebGameState());
  },
  // The rows the game's font draws for character c (WebTestGlyphRows), "r0,…,r11"; null before start-up.
  glyphRows: function (c) {
    if (!window.Module || !Module.calledRun || !Module._WebTestGlyphRows) return null;
    return takeLine(Module._WebTestGlyphRows(c)).rows;
  },
  // What the scripted player would do now (WebTouchAdvice); null before start-up.
  advice: function () {
    if (!window.Module || !Module.calledRun || !Module._WebTouchAdvice) return null;
    const now = performance.now();
    const seconds = lastAdvice === null ? 1 / 60 : (now - lastAdvice) / 1000;
    lastAdvice = now;
    return takeLine(Module._WebTouchAdvice(seconds));
  },
};

window.HalvaneStartHook = function (page) {
  const params = new URLSearchParams(window.location.search);
  if (!params.has('script')) {
    page.start();
    return;
  }
  function fetchText(name) {
    const url = new URL(name, window.location.href);
    if (url.origin !== window.location.origin) return Promise.reject(new Error('not on this site: ' + name));
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return r.text();
    });
  }
  const profile = params.get('profile');
  Promise.all([fetchText(params.get('script')), profile ? fetchText(profile) : Promise.resolve(null)])
    .then(function (texts) {
      HalvaneTest.script = texts[0];
      HalvaneTest.scriptProfile = texts[1];
      page.startModule();
    })
    .catch(function (e) {
      HalvaneTest.scriptResult = { ok: false, summary: String(e) };
    });
};
