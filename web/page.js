// The page of the browser game: it lays out the canvas, keeps the Web Audio graph and the sound
// buffers the synthesis worker makes, asks for full screen and the landscape lock, keeps the browser
// from scrolling, zooming or opening menus over the game, and then starts the game's module
// (halvane.js, whose C++ host calls back into HalvanePage through web/halvane.js).
'use strict';

(function () {
  const CanvasW = 384;
  const CanvasH = 216;
  const SampleRate = 44100;
  const params = new URLSearchParams(window.location.search);
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context2d = canvas.getContext('2d');
  let image = context2d.createImageData(CanvasW, CanvasH);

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
    script: null,
    scriptProfile: null,
    scriptResult: null,
    figures: figures,
  };
  window.HalvanePage = page;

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
  page.present = function (pixels, w, h) {
    if (image.width !== w || image.height !== h) image = context2d.createImageData(w, h);
    image.data.set(pixels);
    context2d.putImageData(image, 0, 0);
    if (figures.firstFrameMs === null) figures.firstFrameMs = performance.now();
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
  page.frameCost = function (ms) {
    figures.frames += 1;
    figures.frameMsSum += ms;
    if (ms > figures.frameMsWorst) figures.frameMsWorst = ms;
  };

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
  // The level of what the speakers get now (root mean square of the last 2048 samples).
  audio.rms = function () {
    if (!audio.analyser) return 0;
    const samples = new Float32Array(audio.analyser.fftSize);
    audio.analyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (let i = 0; i < samples.length; i++) sum += samples[i] * samples[i];
    return Math.sqrt(sum / samples.length);
  };

  // Clips arrive from the worker before or after the module is running; those before wait here.
  const waitingClips = [];
  let moduleReady = false;
  function clipReady(music, index) {
    if (moduleReady) Module._WebClipReady(music ? 1 : 0, index);
    else waitingClips.push([music, index]);
  }

  function startSynthesis() {
    const started = performance.now();
    let worker;
    try {
      worker = new Worker('synth-worker.js');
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
  function startModule() {
    window.Module = {
      print: function (text) {
        console.log(text);
      },
      printErr: function (text) {
        console.warn(text);
      },
      onRuntimeInitialized: function () {
        moduleReady = true;
        waitingClips.splice(0).forEach(function (c) {
          Module._WebClipReady(c[0] ? 1 : 0, c[1]);
        });
      },
    };
    const script = document.createElement('script');
    script.src = 'halvane.js';
    script.async = true;
    document.body.appendChild(script);
  }

  // The test hook: ?script=<file> (and &profile=<file>) plays a scripted session of this site with a
  // fixed clock seed and date, as the headless runner does, and shows its first shot.
  function sameSite(name) {
    const url = new URL(name, window.location.href);
    return url.origin === window.location.origin ? url : null;
  }
  function fetchText(name) {
    const url = sameSite(name);
    if (!url) return Promise.reject(new Error('not on this site: ' + name));
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return r.text();
    });
  }
  // The test hook's look at the game (WebGameState): a line of name=value pairs, or null before start-up.
  page.gameState = function () {
    if (!moduleReady || !Module._WebGameState) return null;
    const at = Module._WebGameState();
    const line = UTF8ToString(at);
    Module._free(at);
    const state = {};
    line.split(' ').forEach(function (pair) {
      const eq = pair.indexOf('=');
      if (eq > 0) state[pair.slice(0, eq)] = pair.slice(eq + 1);
    });
    return state;
  };
  page.scriptDone = function (ok, summary) {
    page.scriptResult = { ok: ok, summary: summary };
  };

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

  if (params.has('script')) {
    const profile = params.get('profile');
    Promise.all([fetchText(params.get('script')), profile ? fetchText(profile) : Promise.resolve(null)])
      .then(function (texts) {
        page.script = texts[0];
        page.scriptProfile = texts[1];
        startModule();
      })
      .catch(function (e) {
        page.scriptDone(false, String(e));
      });
  } else {
    startSynthesis();
    holdProfile().then(function (owner) {
      page.profileOwner = owner;
      startModule();
    });
  }
})();
