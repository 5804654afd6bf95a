// The synthesis worker: makes every sound effect and music loop of the game off the page's thread and
// posts each one to the page as soon as it is done, the effects and the menu loop first, then the
// dungeon, boss and victory loops. Samples are 44.1 kHz mono floats, handed over without a copy.
'use strict';

var Module = {
  onRuntimeInitialized: function () {
    var length = _malloc(4);
    function post(kind, index, make) {
      var t0 = performance.now();
      var at = make(index, length);
      var n = HEAP32[length >> 2];
      var samples = new Float32Array(n);
      if (at) samples.set(HEAPF32.subarray(at >> 2, (at >> 2) + n));
      _SynthFree(at);
      postMessage({ kind: kind, index: index, samples: samples, ms: performance.now() - t0 }, [samples.buffer]);
    }
    for (var i = 0; i < _SynthEffectCount(); i++) post('sfx', i, _SynthEffect);
    for (var mood = 0; mood < _SynthMoodCount(); mood++) post('music', mood, _SynthMusic);
    _free(length);
    postMessage({ kind: 'done' });
  },
};

importScripts('halvane-synth.js');
