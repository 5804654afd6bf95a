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
    HalvanePage.present(HEAPU8.buffer, rgba, width, height);  // the pixels stay where they are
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
  halvane_page_glyphs_wanted: function () {
    HalvanePage.glyphsWanted();
  },

  // ---- replays (the page's IndexedDB store: HalvanePage.replays in web/page.js) ----
  halvane_replay_keep: function (bytes, size, name, automatic) {
    return HalvanePage.replays.keep(UTF8ToString(name), automatic !== 0, HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
  },
  halvane_replay_list_version: function () {
    return HalvanePage.replays.version();
  },
  halvane_replay_list__deps: ['malloc'],
  halvane_replay_list: function (textOut) {
    HEAP32[textOut >> 2] = 0;
    var text = HalvanePage.replays.names().join('\n');
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    if (!copy) return 0;
    stringToUTF8(text, copy, size);
    HEAP32[textOut >> 2] = copy;
    return 1;
  },
  halvane_replay_read__deps: ['malloc', 'free'],
  halvane_replay_read: function (name, request) {
    HalvanePage.replays.read(UTF8ToString(name), function (bytes) {
      var at = bytes && bytes.length > 0 ? _malloc(bytes.length) : 0;
      if (at) HEAPU8.set(bytes, at);
      Module._WebReplayRead(request, at, at ? bytes.length : 0, at ? 1 : 0);
      if (at) _free(at);
    });
  },
  halvane_replay_trouble: function () {
    return HalvanePage.replays.takeTrouble();
  },

  // ---- the daily board ----
  // Answers wait here until the game's next frame takes them (halvane_board_take): the frame never
  // waits for the network, and a body is read no further than the game's limit.
  $HalvaneBoard: {
    answers: [],
    send: function (id, url, init, maxBody, timeoutMs) {
      var controller = typeof AbortController === 'function' ? new AbortController() : null;
      if (controller) init.signal = controller.signal;
      var finished = false;
      var timedOut = false;
      var answered = false; // the status line and headers came: a failure after it broke the connection
      var timer = setTimeout(function () {
        timedOut = true;
        if (controller) controller.abort();
        finish(2, 0, '', null); // Timeout, also where a browser cannot abort
      }, timeoutMs);
      function finish(failure, status, retryAfter, bytes) {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        HalvaneBoard.answers.push({ id: id, failure: failure, status: status, retryAfter: retryAfter, bytes: bytes });
      }
      function tooLarge() {
        if (controller) controller.abort();
        finish(3, 0, '', null);
      }
      fetch(url, init)
        .then(function (response) {
          answered = true;
          // A redirect is never followed (its target may be anyone): an answer the game cannot use.
          if (response.type === 'opaqueredirect') return finish(4, 0, '', null);
          var retryAfter = (response.headers.get('Retry-After') || '').slice(0, 64);
          var declared = response.headers.get('Content-Length');
          if (declared !== null && Number(declared) > maxBody) return tooLarge();
          var done = function (bytes) {
            finish(0, response.status, retryAfter, bytes);
          };
          if (!response.body || !response.body.getReader) {
            return response.arrayBuffer().then(function (buffer) {
              if (buffer.byteLength > maxBody) return tooLarge();
              done(new Uint8Array(buffer));
            });
          }
          var reader = response.body.getReader();
          var chunks = [];
          var total = 0;
          var pump = function () {
            return reader.read().then(function (part) {
              if (finished) return reader.cancel();
              if (part.done) {
                var bytes = new Uint8Array(total);
                var at = 0;
                chunks.forEach(function (c) {
                  bytes.set(c, at);
                  at += c.length;
                });
                return done(bytes);
              }
              total += part.value.length;
              if (total > maxBody) {
                reader.cancel();
                return tooLarge();
              }
              chunks.push(part.value);
              return pump();
            });
          };
          return pump();
        })
        .catch(function () {
          finish(timedOut ? 2 : answered ? 4 : 1, 0, '', null); // Timeout, Broken or Offline
        });
    },
  },
  halvane_board_send__deps: ['$HalvaneBoard'],
  halvane_board_send: function (id, method, url, headers, body, size, maxBody, timeoutMs) {
    var init = { method: UTF8ToString(method), headers: {}, redirect: 'manual', credentials: 'omit', cache: 'no-store' };
    UTF8ToString(headers)
      .split('\n')
      .forEach(function (line) {
        var colon = line.indexOf(':');
        if (colon > 0) init.headers[line.slice(0, colon)] = line.slice(colon + 1).trim();
      });
    if (size > 0) init.body = HEAPU8.slice(body, body + size);
    try {
      HalvaneBoard.send(id >>> 0, UTF8ToString(url), init, maxBody, timeoutMs);
    } catch (e) {
      HalvaneBoard.answers.push({ id: id >>> 0, failure: 1, status: 0, retryAfter: '', bytes: null });
    }
  },
  halvane_board_take__deps: ['$HalvaneBoard', 'malloc'],
  halvane_board_take: function (idOut, failureOut, statusOut, retryOut, bodyOut, sizeOut) {
    var a = HalvaneBoard.answers.shift();
    if (!a) return 0;
    HEAPU32[idOut >> 2] = a.id;
    HEAP32[failureOut >> 2] = a.failure;
    HEAP32[statusOut >> 2] = a.status;
    var retrySize = lengthBytesUTF8(a.retryAfter) + 1;
    var retry = _malloc(retrySize);
    if (retry) stringToUTF8(a.retryAfter, retry, retrySize);
    HEAP32[retryOut >> 2] = retry;
    var size = a.bytes ? a.bytes.length : 0;
    var body = size > 0 ? _malloc(size) : 0;
    if (body) HEAPU8.set(a.bytes, body);
    HEAP32[bodyOut >> 2] = body;
    HEAP32[sizeOut >> 2] = body ? size : 0;
    return 1;
  },
  halvane_page_origin__deps: ['malloc'],
  halvane_page_origin: function () {
    var where = window.location;
    if (where.protocol !== 'http:' && where.protocol !== 'https:') return 0;
    var size = lengthBytesUTF8(where.origin) + 1;
    var text = _malloc(size);
    if (text) stringToUTF8(where.origin, text, size);
    return text;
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
