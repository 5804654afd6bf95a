// The page of the browser game: it lays out the canvas, keeps the Web Audio graph and the sound
// buffers the synthesis worker makes, asks for full screen and the landscape lock, keeps the browser
// from scrolling, zooming or opening menus over the game, and then starts the game's module
// (halvane.js, whose C++ host calls back into HalvanePage through web/halvane.js). Until the first frame
// it keeps the loading screen: a bar while the game's files arrive, and what to do when one cannot.
'use strict';

(function () {
  // The site's files by their source names: the hashed name each has in the site and its size (bytes),
  // filled in by the site build (web/tools/site.mjs).
  const Files = /*@files*/ {} /*@end*/;
  const fileUrl = function (name) {
    return Files[name] ? Files[name].url : name;
  };
  const CanvasW = 384;
  const CanvasH = 216;
  const SampleRate = 44100;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  // Opaque, as every pixel the game shows is (web/WebHost.cpp): the browser then writes the pixels as they
  // are, with no work for an alpha channel.
  const context2d = canvas.getContext('2d', { alpha: false });
  // The picture the game shows, an ImageData straight over its pixels in the module's memory: made again
  // only when they move or the memory grows (which replaces the buffer), so a frame copies nothing in
  // JavaScript and allocates nothing.
  let shown = null;
  let shownBuffer = null;
  let shownAt = -1;

  // Figures for the README and the browser test: load to first frame, frame costs, synthesis.
  const figures = {
    firstFrameMs: null,
    frames: 0,
    frameMsSum: 0,
    frameMsWorst: 0,
    synthMs: null, // worker start to the last loop
    clips: [], // {kind, index, synthMs, uploadMs}
    worstFrameGapDuringSynthMs: 0, // the longest wait between two animation frames while the worker ran
    synthesising: true,
  };

  const page = {
    profileOwner: true,
    figures: figures,
  };
  window.HalvanePage = page;

  // ---- the loading screen ----
  const loading = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  let failed = false;
  // 0..1 of the game's bytes here.
  function showProgress(fraction) {
    const percent = Math.max(4, Math.min(100, Math.round(fraction * 100)));
    progress.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
  }
  // The game cannot start: the loading screen says why and what to do (`html` is the page's own text).
  function problem(html, detail) {
    if (failed) return;
    failed = true;
    loading.classList.add('failed');
    loading.hidden = false;
    status.innerHTML = html;
    if (detail) console.warn('[page]', detail);
  }
  page.problem = problem;
  const TryAgain = '请检查网络后刷新页面重试。 Check the connection and reload the page.';
  function loadFailed(name, why) {
    problem('游戏文件没能载入（' + name + '）。' + TryAgain, name + ': ' + why);
  }

  // ---- the canvas ----
  // x, y, w, h in device px, from the game's own canvas layout (whole-number scale, centred).
  page.placeCanvas = function (x, y, w, h) {
    const r = window.devicePixelRatio || 1;
    canvas.style.left = x / r + 'px';
    canvas.style.top = y / r + 'px';
    canvas.style.width = w / r + 'px';
    canvas.style.height = h / r + 'px';
    canvas.style.visibility = 'visible';
  };
  // w × h opaque RGBA pixels at byte `at` of the module's memory `buffer` (an ArrayBuffer).
  page.present = function (buffer, at, w, h) {
    if (shown === null || buffer !== shownBuffer || at !== shownAt || shown.width !== w || shown.height !== h) {
      shown = new ImageData(new Uint8ClampedArray(buffer, at, w * h * 4), w, h);
      shownBuffer = buffer;
      shownAt = at;
    }
    context2d.putImageData(shown, 0, 0);
    if (figures.firstFrameMs === null) {
      figures.firstFrameMs = performance.now();
      loading.hidden = true;
      // The offline copy is made from what the page has loaded by now, so nothing is fetched twice.
      keepOffline();
    }
  };
  // The black bars beside the canvas, drawn by the game when the touch controls sit in them: a picture
  // behind the canvas, at its scale (x, y, w, h in device px); no pixels hide it.
  const bars = document.getElementById('bars');
  const barsContext = bars.getContext('2d');
  let barsImage = null;
  page.showBars = function (pixels, w, h, x, y, cw, ch) {
    if (!pixels) {
      bars.style.visibility = 'hidden';
      return;
    }
    if (bars.width !== w || bars.height !== h) {
      bars.width = w;
      bars.height = h;
    }
    if (!barsImage || barsImage.width !== w || barsImage.height !== h) barsImage = barsContext.createImageData(w, h);
    barsImage.data.set(pixels);
    barsContext.putImageData(barsImage, 0, 0);
    const r = window.devicePixelRatio || 1;
    bars.style.left = x / r + 'px';
    bars.style.top = y / r + 'px';
    bars.style.width = cw / r + 'px';
    bars.style.height = ch / r + 'px';
    bars.style.visibility = 'visible';
  };
  // Where the touch controls are, as the game last said (canvas px; web/Browser.hpp has the order).
  const ButtonNames = ['dash', 'interact', 'secondary', 'overdrive', 'skill1', 'skill2', 'skill3', 'pause'];
  let touchNumbers = null;
  page.setTouchPlaces = function (numbers) {
    touchNumbers = numbers;
  };
  // The same in the page's CSS px now (for the browser test): whether they are in the bars, each stick's
  // centre, full deflection, starting radius and drawn radius, and each button's centre and radius.
  page.touchPlaces = function () {
    if (!touchNumbers) return null;
    const b = canvas.getBoundingClientRect();
    const scale = b.width / CanvasW;
    const v = touchNumbers;
    const at = (x, y) => ({ x: b.left + (x + 0.5) * scale, y: b.top + (y + 0.5) * scale });
    const stick = (i) => Object.assign(at(v[i], v[i + 1]), { r: v[i + 2] * scale, start: v[i + 3] * scale, drawn: v[i + 4] * scale });
    const places = { inBars: v[0] === 1, stick: stick(1), attack: stick(6), buttons: {} };
    ButtonNames.forEach(function (name, k) {
      const i = 11 + 3 * k;
      places.buttons[name] = Object.assign(at(v[i], v[i + 1]), { r: v[i + 2] * scale });
    });
    return places;
  };
  page.showCursor = function (show) {
    stage.style.cursor = show ? 'default' : 'none';
  };
  // The game's copy button (a run's seed). The clipboard may refuse (no permission, not a secure
  // page): the game has already said what it copied, so a refusal only loses the copy.
  page.copyText = function (text) {
    page.lastCopied = text;
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function () {});
    }
  };
  // A replay file the player asked for: the browser's download. Returns whether it could be offered.
  page.download = function (bytes, name) {
    try {
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () {
        URL.revokeObjectURL(url);
      }, 10000);
      page.lastDownload = { name: name, size: bytes.length };
      return true;
    } catch (e) {
      return false;
    }
  };
  // A replay file dropped on the page plays on the game's replay screen (the game says why one cannot).
  const MaxReplayBytes = 16 * 1024 * 1024;
  page.openReplay = function (bytes) {
    if (!moduleReady || !Module._WebOpenReplay || bytes.length > MaxReplayBytes) return false;
    const at = Module._malloc(Math.max(1, bytes.length));
    if (!at) return false;
    HEAPU8.set(bytes, at);
    const ok = Module._WebOpenReplay(at, bytes.length) !== 0;
    Module._free(at);
    return ok;
  };
  window.addEventListener('dragover', function (e) {
    e.preventDefault();
  });
  window.addEventListener('drop', function (e) {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      page.openReplay(new Uint8Array(buffer));
    });
  });
  // ---- the rest of the glyph table ----
  // The module embeds only the glyphs the game's own texts use; when it draws another character (a board
  // name someone typed, a name typed with an input method) it says so after that frame, and the page
  // fetches the rest of the table once (through the service worker, which keeps it) and hands it in. Until
  // then, and offline, such a character shows the fallback glyph. A failed fetch is tried again when the
  // game next wants the glyphs, at most once a minute.
  const GlyphRetryMs = 60 * 1000;
  let glyphsState = 'none'; // 'none', 'fetching', 'added'
  let glyphsRetryAt = 0;
  figures.glyphFetches = 0;
  page.glyphsWanted = function () {
    if (glyphsState !== 'none' || !Files['glyphs-rest.bin'] || performance.now() < glyphsRetryAt) return;
    glyphsState = 'fetching';
    figures.glyphFetches += 1;
    fetch(fileUrl('glyphs-rest.bin'))
      .then(function (response) {
        if (!response.ok) throw new Error('glyphs: ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        const bytes = new Uint8Array(buffer);
        const at = Module._malloc(Math.max(1, bytes.length));
        if (!at) throw new Error('glyphs: no memory');
        HEAPU8.set(bytes, at);
        const ok = Module._WebAddGlyphs(at, bytes.length) !== 0;
        Module._free(at);
        if (!ok) throw new Error('glyphs: not this version\'s table');
        glyphsState = 'added';
      })
      .catch(function () {
        glyphsState = 'none';
        glyphsRetryAt = performance.now() + GlyphRetryMs;
      });
  };

  page.frameCost = function (ms) {
    figures.frames += 1;
    figures.frameMsSum += ms;
    if (ms > figures.frameMsWorst) figures.frameMsWorst = ms;
  };

  // ---- replays kept in the browser ----
  // The game's replays (its automatic copies of the last finished runs and the ones the player saved) in
  // an IndexedDB database of their own, so that the history can play them again. Bounded: at most
  // MaxAutomatic automatic ones and ReplayBudget bytes in all; the oldest automatic ones go first to make
  // room, the player's own never. A replay that finds no room, or a store the page may not use, is said
  // through takeTrouble (the game shows a notice) and play goes on. The names are known from start-up
  // (only the small 'meta' store is read then); the bytes are read when the history asks for them.
  page.replays = (function () {
    const MaxAutomatic = 10;
    const ReplayBudget = 24 * 1024 * 1024;
    const Full = 1;
    const Unavailable = 2;
    const index = new Map(); // name → { automatic, size, stamp }
    let db = null;
    let ready = false; // the names have been read
    let available = typeof indexedDB !== 'undefined';
    let version = 0;
    let trouble = 0;
    const waiting = []; // keeps asked for before the store was open
    let stamp = 0;

    const changed = function () {
      version += 1;
    };
    // Oldest first.
    const byAge = function (automatic) {
      return Array.from(index.entries())
        .filter(function (e) {
          return e[1].automatic === automatic;
        })
        .sort(function (a, b) {
          return a[1].stamp - b[1].stamp;
        })
        .map(function (e) {
          return e[0];
        });
    };
    const totalBytes = function () {
      let total = 0;
      index.forEach(function (m) {
        total += m.size;
      });
      return total;
    };
    // The names read back from the store, after a write it refused.
    const reread = function () {
      if (!db) return;
      try {
        const request = db.transaction('meta', 'readonly').objectStore('meta').openCursor();
        const found = new Map();
        request.onsuccess = function () {
          const cursor = request.result;
          if (cursor) {
            found.set(String(cursor.key), cursor.value);
            cursor.continue();
            return;
          }
          index.clear();
          found.forEach(function (m, name) {
            index.set(name, m);
          });
          changed();
        };
      } catch (e) {
        // the list stays as it was
      }
    };
    const write = function (name, automatic, bytes) {
      const meta = { automatic: automatic, size: bytes.length, stamp: Math.max(Date.now(), stamp + 1) };
      stamp = meta.stamp;
      // Room for it: the automatic ones beyond the count, then the oldest automatic ones while it does not fit.
      const drop = [];
      const automaticNames = byAge(true);
      let count = automaticNames.length + (automatic ? 1 : 0);
      let bytesAfter = totalBytes() + bytes.length - (index.has(name) ? index.get(name).size : 0);
      for (const old of automaticNames) {
        if (count <= MaxAutomatic && bytesAfter <= ReplayBudget) break;
        if (old === name) continue;
        drop.push(old);
        count -= 1;
        bytesAfter -= index.get(old).size;
      }
      if (bytesAfter > ReplayBudget) {
        trouble = Full; // the player's own replays fill the store: this one is not kept
        return;
      }
      drop.forEach(function (old) {
        index.delete(old);
      });
      index.set(name, meta);
      changed();
      try {
        const tx = db.transaction(['files', 'meta'], 'readwrite');
        tx.objectStore('files').put(bytes, name);
        tx.objectStore('meta').put(meta, name);
        drop.forEach(function (old) {
          tx.objectStore('files').delete(old);
          tx.objectStore('meta').delete(old);
        });
        tx.onabort = function () {
          const error = tx.error;
          trouble = error && error.name === 'QuotaExceededError' ? Full : Unavailable;
          reread();
        };
      } catch (e) {
        trouble = Unavailable;
        reread();
      }
    };
    const open = function () {
      if (!available) return;
      let request;
      try {
        request = indexedDB.open('halvane-replays', 1);
      } catch (e) {
        available = false;
        return;
      }
      const fail = function () {
        available = false;
        ready = true;
        changed();
        if (waiting.length > 0) trouble = Unavailable;
        waiting.length = 0;
      };
      request.onupgradeneeded = function () {
        request.result.createObjectStore('files');
        request.result.createObjectStore('meta');
      };
      request.onerror = fail;
      request.onblocked = fail;
      request.onsuccess = function () {
        db = request.result;
        try {
          const cursor = db.transaction('meta', 'readonly').objectStore('meta').openCursor();
          cursor.onsuccess = function () {
            const c = cursor.result;
            if (c) {
              const m = c.value;
              if (m && typeof m.size === 'number' && typeof m.stamp === 'number') {
                index.set(String(c.key), { automatic: !!m.automatic, size: m.size, stamp: m.stamp });
                stamp = Math.max(stamp, m.stamp);
              }
              c.continue();
              return;
            }
            ready = true;
            changed();
            waiting.splice(0).forEach(function (w) {
              write(w.name, w.automatic, w.bytes);
            });
          };
          cursor.onerror = fail;
        } catch (e) {
          fail();
        }
      };
    };
    open();

    return {
      // True when the page took it (it is written in the background).
      keep: function (name, automatic, bytes) {
        if (!available) return false;
        if (!ready) waiting.push({ name: name, automatic: automatic, bytes: bytes });
        else write(name, automatic, bytes);
        return true;
      },
      // −1 until the names are known; then a number that changes with them.
      version: function () {
        return ready ? version : -1;
      },
      names: function () {
        return Array.from(index.keys());
      },
      // `done(bytes)`, or done(null) when there is none by that name.
      read: function (name, done) {
        if (!db || !index.has(name)) {
          setTimeout(function () {
            done(null);
          }, 0);
          return;
        }
        try {
          const request = db.transaction('files', 'readonly').objectStore('files').get(name);
          request.onsuccess = function () {
            const value = request.result;
            done(value instanceof Uint8Array ? value : value ? new Uint8Array(value) : null);
          };
          request.onerror = function () {
            done(null);
          };
        } catch (e) {
          done(null);
        }
      },
      takeTrouble: function () {
        const t = trouble;
        trouble = 0;
        return t;
      },
    };
  })();

  // ---- full screen, landscape ----
  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }
  page.enterFullscreen = function () {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || fullscreenElement()) return;
    const done = request.call(root, { navigationUI: 'hide' });
    const lock = function () {
      // Only some browsers lock the orientation, and only in full screen.
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    if (done && done.then) done.then(lock).catch(function () {});
    else lock();
  };
  // True when it asked for full screen, false when it left it.
  page.toggleFullscreen = function () {
    if (fullscreenElement()) {
      const exit = document.exitFullscreen || document.webkitExitFullscreen;
      if (exit) exit.call(document);
      return false;
    }
    page.enterFullscreen();
    return true;
  };
  // The 全屏 setting: a page may ask for full screen only just after the player did something, so a
  // wish the browser turned down waits for the next key, click or tap. Leaving full screen through the
  // browser (Esc) drops the wish until the setting is switched on again.
  let fullscreenWanted = false;
  page.wantFullscreen = function (wanted) {
    fullscreenWanted = wanted;
    if (wanted) page.enterFullscreen();
    else if (fullscreenElement()) page.toggleFullscreen();
  };
  document.addEventListener('fullscreenchange', function () {
    if (!fullscreenElement()) fullscreenWanted = false;
  });
  ['keyup', 'mouseup'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (fullscreenWanted && !fullscreenElement()) page.enterFullscreen();
    });
  });
  // On a touch screen the first tap takes the game to full screen.
  let tapped = false;
  window.addEventListener('touchend', function () {
    if (tapped && !(fullscreenWanted && !fullscreenElement())) return;
    tapped = true;
    page.enterFullscreen();
  });

  // No menus, text selection, scrolling or zooming over the game.
  const stop = function (e) {
    e.preventDefault();
  };
  window.addEventListener('contextmenu', stop);
  window.addEventListener('wheel', stop, { passive: false });
  window.addEventListener('gesturestart', stop);
  window.addEventListener('dblclick', stop);
  window.addEventListener('selectstart', stop);

  // ---- sound ----
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  const audio = {
    context: null,
    out: null,
    analyser: null,
    sfx: [], // AudioBuffer by catalogue number
    music: [], // AudioBuffer by mood
    voices: [],
  };
  page.audio = audio;
  try {
    if (AudioContextType) {
      audio.context = new AudioContextType();
      audio.out = audio.context.createGain();
      audio.analyser = audio.context.createAnalyser();
      audio.analyser.fftSize = 2048;
      audio.out.connect(audio.analyser);
      audio.analyser.connect(audio.context.destination);
    }
  } catch (e) {
    audio.context = null; // the game plays silent
  }
  // Browsers start a page's sound only after the player did something.
  const resume = function () {
    if (audio.context && audio.context.state !== 'running') audio.context.resume().catch(function () {});
  };
  ['keydown', 'mousedown', 'touchend', 'pointerdown'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });

  function voice(index) {
    let v = audio.voices[index];
    if (!v) {
      v = { gain: audio.context.createGain(), source: null, playing: false };
      v.gain.connect(audio.out);
      audio.voices[index] = v;
    }
    return v;
  }
  function stopSource(v) {
    if (!v.source) return;
    v.source.onended = null;
    try {
      v.source.stop();
    } catch (e) {
      // never started
    }
    v.source.disconnect();
    v.source = null;
    v.playing = false;
  }
  audio.start = function (index, music, clip, loop, gain, pitch) {
    if (!audio.context) return;
    const v = voice(index);
    stopSource(v);
    const buffer = music ? audio.music[clip] : audio.sfx[clip];
    if (!buffer) return;
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.playbackRate.value = pitch;
    v.gain.gain.value = gain;
    source.connect(v.gain);
    source.onended = function () {
      if (v.source === source) v.playing = false;
    };
    source.start();
    v.source = source;
    v.playing = true;
  };
  audio.gain = function (index, gain) {
    if (audio.context) voice(index).gain.gain.value = gain;
  };
  audio.stop = function (index) {
    if (audio.context) stopSource(voice(index));
  };
  audio.playing = function (index) {
    const v = audio.voices[index];
    return !!(v && v.playing);
  };
  // Whether the page holds a clip: the game takes every clip made before it started this way.
  audio.has = function (music, index) {
    return !!(music ? audio.music[index] : audio.sfx[index]);
  };
  // The level of what the speakers get now (root mean square of the last 2048 samples).
  audio.rms = function () {
    if (!audio.analyser) return 0;
    const samples = new Float32Array(audio.analyser.fftSize);
    audio.analyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (let i = 0; i < samples.length; i++) sum += samples[i] * samples[i];
    return Math.sqrt(sum / samples.length);
  };

  // Clips arrive from the worker before or after the game is made, in any order. The page keeps each
  // one (audio.sfx, audio.music) before saying so: a game made later takes all those the page holds
  // (audio.has), one that runs already is told of each new one.
  let moduleReady = false;
  function clipReady(music, index) {
    if (moduleReady) Module._WebClipReady(music ? 1 : 0, index);
  }

  function startSynthesis() {
    const started = performance.now();
    let worker;
    try {
      worker = new Worker(fileUrl('synth-worker.js'));
    } catch (e) {
      console.warn('[page] no synthesis worker; the game runs silent', e);
      figures.synthesising = false;
      return;
    }
    worker.onmessage = function (event) {
      const m = event.data;
      if (m.kind === 'done') {
        figures.synthMs = performance.now() - started;
        figures.synthesising = false;
        worker.terminate();
        return;
      }
      const t0 = performance.now();
      let buffer = null;
      if (audio.context && m.samples.length > 0) {
        buffer = audio.context.createBuffer(1, m.samples.length, SampleRate);
        buffer.copyToChannel(m.samples, 0);
      }
      figures.clips.push({ kind: m.kind, index: m.index, synthMs: m.ms, uploadMs: performance.now() - t0 });
      if (!buffer) return;
      if (m.kind === 'music') audio.music[m.index] = buffer;
      else audio.sfx[m.index] = buffer;
      clipReady(m.kind === 'music', m.index);
    };
    worker.onerror = function (e) {
      console.warn('[page] the synthesis worker failed; the game runs silent', e.message);
      figures.synthesising = false;
    };
    // How long the page waits between two frames, from the first frame shown while the worker works:
    // the stall a player would see.
    let last = null;
    const watch = function (now) {
      if (last !== null) figures.worstFrameGapDuringSynthMs = Math.max(figures.worstFrameGapDuringSynthMs, now - last);
      if (figures.firstFrameMs !== null) last = now;
      if (figures.synthesising) requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  }

  // ---- the module ----
  // The game's wasm, fetched here so that the loading bar can count its bytes; compiled while it arrives.
  function instantiateWasm(imports, receive) {
    const name = 'halvane.wasm';
    const total = (Files[name] && Files[name].bytes) || 0;
    const jsBytes = (Files['halvane.js'] && Files['halvane.js'].bytes) || 0;
    fetch(fileUrl(name))
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        let got = 0;
        const counted = function (chunk) {
          got += chunk.length;
          if (total > 0) showProgress((jsBytes + got) / (jsBytes + total));
        };
        if (!response.body || !WebAssembly.instantiateStreaming) {
          return response.arrayBuffer().then(function (bytes) {
            counted(new Uint8Array(bytes));
            return WebAssembly.instantiate(bytes, imports);
          });
        }
        const reader = response.body.getReader();
        const stream = new ReadableStream({
          pull: function (controller) {
            return reader.read().then(function (part) {
              if (part.done) {
                controller.close();
                return;
              }
              counted(part.value);
              controller.enqueue(part.value);
            });
          },
        });
        const headers = { 'Content-Type': 'application/wasm' };
        return WebAssembly.instantiateStreaming(new Response(stream, { headers: headers }), imports);
      })
      .then(function (result) {
        showProgress(1);
        status.textContent = '正在启动… Starting…';
        receive(result.instance, result.module);
      })
      .catch(function (e) {
        loadFailed(name, e);
      });
    return {}; // the exports come later, through `receive`
  }

  // The languages the browser's user reads, most wanted first: the game's main receives them as its
  // arguments and speaks the first it has (until the player chooses in its settings).
  function browserLanguages() {
    const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    return Array.prototype.filter.call(list, function (tag) {
      return typeof tag === 'string' && tag.length > 0 && tag.length < 64;
    });
  }

  function startModule() {
    window.Module = {
      arguments: browserLanguages(),
      print: function (text) {
        console.log(text);
      },
      printErr: function (text) {
        console.warn(text);
      },
      locateFile: fileUrl,
      instantiateWasm: instantiateWasm,
      onAbort: function (what) {
        problem('游戏出错停止了。请刷新页面重试。 The game stopped with an error: reload the page.', what);
      },
      onRuntimeInitialized: function () {
        moduleReady = true;
      },
    };
    const script = document.createElement('script');
    script.src = fileUrl('halvane.js');
    script.async = true;
    script.onerror = function () {
      loadFailed('halvane.js', 'the script did not load');
    };
    document.body.appendChild(script);
  }
  page.startModule = startModule;

  // ---- keeping the profile ----
  // The profile the game writes to localStorage is also written to IndexedDB. A browser may keep
  // localStorage writes in memory for a minute before they reach the disk (Chromium does, after the first),
  // so a killed browser could lose that much; an IndexedDB transaction is on disk when it completes. On
  // start-up, writes that localStorage lost are taken back from the copy. Each write carries a stamp
  // (ms, rising), kept under one more localStorage key; a copy whose stamp is newer than localStorage's
  // is the one to keep.
  const MirrorStamp = 'halvane.mirror-stamp';
  let mirrorDb = null;
  let lastStamp = 0;
  function openMirror() {
    return new Promise(function (resolve) {
      let request;
      try {
        request = indexedDB.open('halvane', 1);
      } catch (e) {
        resolve(null); // no IndexedDB here (a private window, a sandboxed frame): localStorage alone
        return;
      }
      request.onupgradeneeded = function () {
        request.result.createObjectStore('storage');
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function () {
        resolve(null);
      };
      request.onblocked = function () {
        resolve(null);
      };
    });
  }
  function restoreMirror(db) {
    return new Promise(function (resolve) {
      let stored = 0;
      try {
        stored = Number(localStorage.getItem(MirrorStamp)) || 0;
      } catch (e) {
        resolve();
        return;
      }
      lastStamp = stored;
      const restored = [];
      const done = function () {
        if (restored.length > 0) console.info('[page] taken back from the IndexedDB copy:', restored.join(', '));
        resolve();
      };
      try {
        const request = db.transaction('storage', 'readonly').objectStore('storage').openCursor();
        request.onsuccess = function () {
          const cursor = request.result;
          if (!cursor) {
            done();
            return;
          }
          const value = cursor.value;
          if (value && typeof value.text === 'string' && typeof value.stamp === 'number') {
            lastStamp = Math.max(lastStamp, value.stamp);
            if (value.stamp > stored && localStorage.getItem(String(cursor.key)) !== value.text) {
              try {
                localStorage.setItem(String(cursor.key), value.text);
                restored.push(String(cursor.key));
              } catch (e) {
                // full or refused: the game says so when it writes
              }
            }
          }
          cursor.continue();
        };
        request.onerror = done;
      } catch (e) {
        done();
      }
    });
  }
  // Called by the game's storage (web/halvane.js) after each write to localStorage.
  page.mirrorWrite = function (key, text) {
    const stamp = Math.max(Date.now(), lastStamp + 1);
    lastStamp = stamp;
    try {
      localStorage.setItem(MirrorStamp, String(stamp));
    } catch (e) {
      // the write itself went through; the copy below is still newer
    }
    if (!mirrorDb) return;
    try {
      const tx = mirrorDb.transaction('storage', 'readwrite', { durability: 'strict' });
      tx.objectStore('storage').put({ text: text, stamp: stamp }, key);
    } catch (e) {
      // the copy is only a spare
    }
  };

  // The page may be hidden, frozen or closed and then killed without another word: the game writes the
  // profile and the run's journal now (besides its own flush every few seconds of play).
  function flush() {
    if (moduleReady && Module._WebFlush) Module._WebFlush();
  }
  page.flush = flush;
  window.addEventListener('pagehide', flush);
  document.addEventListener('freeze', flush);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });

  // One tab at a time keeps the profile: a second tab plays without saving (where the browser has locks).
  function holdProfile() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise(function (resolve) {
      navigator.locks
        .request('halvane.profile', { ifAvailable: true }, function (lock) {
          resolve(lock !== null);
          return lock === null ? undefined : new Promise(function () {}); // held while the page lives
        })
        .catch(function () {
          resolve(true);
        });
    });
  }

  // ---- installed and offline ----
  // The service worker (sw.js) keeps this version for offline starts. A new version waits until the
  // player says so: the game is saved, the new version takes over and the page reloads.
  const update = document.getElementById('update');
  function offerUpdate(worker) {
    page.updateReady = true;
    update.hidden = false;
    document.getElementById('update-now').onclick = function () {
      flush();
      worker.postMessage('take-over');
    };
  }
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    let reloading = false;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (page.updateReady && !reloading) {
        reloading = true;
        window.location.reload();
      }
    });
    navigator.serviceWorker
      .register('sw.js')
      .then(function (registration) {
        page.serviceWorker = registration;
        const watch = function (worker) {
          worker.addEventListener('statechange', function () {
            if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate(worker);
          });
        };
        if (registration.waiting && navigator.serviceWorker.controller) offerUpdate(registration.waiting);
        if (registration.installing) watch(registration.installing);
        registration.addEventListener('updatefound', function () {
          if (registration.installing) watch(registration.installing);
        });
      })
      .catch(function (e) {
        console.info('[page] no offline copy:', e && e.message);
      });
  }

  // ---- start-up ----
  page.start = function () {
    startSynthesis();
    holdProfile()
      .then(function (owner) {
        page.profileOwner = owner;
        return owner ? openMirror() : null;
      })
      .then(function (db) {
        mirrorDb = db;
        return db ? restoreMirror(db) : null;
      })
      .then(startModule);
  };

  if (window.location.protocol === 'file:') {
    // Browsers load no wasm or worker from a file opened as it is.
    problem(
      '这个页面要从网页服务器打开，不能直接当作文件打开：在源码目录运行 <code>make serve</code>，再打开 ' +
        '<code>http://127.0.0.1:8080/</code>。 Serve the page (e.g. <code>make serve</code>) instead of opening the file.',
    );
    return;
  }
  if (typeof WebAssembly !== 'object') {
    problem('这个浏览器不支持 WebAssembly，游戏无法运行。 This browser has no WebAssembly.');
    return;
  }
  // A page that embeds the game may start it its own way (the browser test's page does).
  (window.HalvaneStartHook || function (p) {
    p.start();
  })(page);
})();
