// The page's side of the browser host (web/Browser.hpp), linked into the game's module with
// --js-library. Each function only reaches the browser; the page's own state (the canvas, the sound
// graph, the figures) lives in HalvanePage (web/page.js).
mergeInto(LibraryManager.library, {
  // ---- storage ----
  halvane_storage_read__deps: ['malloc'],
  halvane_storage_read: function (key, textOut) {
    HEAP32[textOut >> 2] = 0;
    var text;
    try {
      text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      return -1; // blocked by the browser's settings or a sandboxed frame
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    if (!copy) return 0;
    stringToUTF8(text, copy, size);
    HEAP32[textOut >> 2] = copy;
    return 1;
  },
  halvane_storage_write: function (key, text) {
    try {
      var name = UTF8ToString(key);
      var value = UTF8ToString(text);
      window.localStorage.setItem(name, value);
      HalvanePage.mirrorWrite(name, value); // a copy that reaches the disk at once (web/page.js)
      return 0;
    } catch (e) {
      var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22);
      return full ? 1 : 2;
    }
  },
  halvane_storage_owner: function () {
    return HalvanePage.profileOwner ? 1 : 0;
  },

  // ---- the page ----
  halvane_page_viewport: function (width, height, ratio) {
    var r = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(window.innerWidth * r);
    HEAP32[height >> 2] = Math.round(window.innerHeight * r);
    HEAPF64[ratio >> 3] = r;
  },
  halvane_page_place_canvas: function (x, y, width, height) {
    HalvanePage.placeCanvas(x, y, width, height);
  },
  halvane_page_present: function (rgba, width, height) {
    HalvanePage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  halvane_page_show_bars: function (rgba, width, height, x, y, w, h) {
    HalvanePage.showBars(rgba ? HEAPU8.subarray(rgba, rgba + width * height * 4) : null, width, height, x, y, w, h);
  },
  halvane_page_touch_places: function (places, count) {
    HalvanePage.setTouchPlaces(Array.from(HEAP32.subarray(places >> 2, (places >> 2) + count)));
  },
  halvane_page_show_cursor: function (show) {
    HalvanePage.showCursor(show !== 0);
  },
  halvane_page_toggle_fullscreen: function () {
    return HalvanePage.toggleFullscreen() ? 1 : 0;
  },
  halvane_page_want_fullscreen: function (wanted) {
    HalvanePage.wantFullscreen(wanted !== 0);
  },
  // fullscreenchange, watched from the start: what it said last, until the host takes it.
  halvane_page_fullscreen_change__postset:
    'var halvaneFullscreenChange = -1;' +
    'var halvaneFullscreenSeen = function () {' +
    '  halvaneFullscreenChange = document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0;' +
    '};' +
    "document.addEventListener('fullscreenchange', halvaneFullscreenSeen);" +
    "document.addEventListener('webkitfullscreenchange', halvaneFullscreenSeen);",
  halvane_page_fullscreen_change: function () {
    var change = halvaneFullscreenChange;
    halvaneFullscreenChange = -1;
    return change;
  },
  halvane_page_download: function (bytes, size, name) {
    return HalvanePage.download(HEAPU8.slice(bytes, bytes + size), UTF8ToString(name)) ? 1 : 0;
  },
  halvane_page_copy_text: function (text) {
    HalvanePage.copyText(UTF8ToString(text));
  },
  // The page's paste events, watched from the start: the last text pasted, until the host takes it.
  halvane_page_take_paste__deps: ['malloc'],
  halvane_page_take_paste__postset:
    'var halvanePasted = null;' +
    "document.addEventListener('paste', function (e) {" +
    "  var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';" +
    '  if (text) halvanePasted = text.slice(0, 1024);' +
    '});',
  halvane_page_take_paste: function (textOut, limit) {
    HEAP32[textOut >> 2] = 0;
    if (halvanePasted === null) return 0;
    var text = halvanePasted;
    halvanePasted = null;
    var size = Math.min(lengthBytesUTF8(text), limit) + 1;
    var copy = _malloc(size);
    if (!copy) return 0;
    stringToUTF8(text, copy, size);
    HEAP32[textOut >> 2] = copy;
    return 1;
  },
  halvane_page_frame_cost: function (ms) {
    HalvanePage.frameCost(ms);
  },

  // ---- sound ----
  halvane_audio_available: function () {
    return HalvanePage.audio.context ? 1 : 0;
  },
  halvane_audio_has_clip: function (music, index) {
    return HalvanePage.audio.has(music !== 0, index) ? 1 : 0;
  },
  halvane_audio_start: function (voice, music, clip, loop, gain, pitch) {
    HalvanePage.audio.start(voice, music !== 0, clip, loop !== 0, gain, pitch);
  },
  halvane_audio_gain: function (voice, gain) {
    HalvanePage.audio.gain(voice, gain);
  },
  halvane_audio_stop: function (voice) {
    HalvanePage.audio.stop(voice);
  },
  halvane_audio_playing: function (voice) {
    return HalvanePage.audio.playing(voice) ? 1 : 0;
  },
});
