// Linked into the test programs of the browser build, which run under node: they get node's environment
// (HALVANE_SOURCE_DIR, the soak length, the golden-update switch) as a native program gets its own.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
