// emscripten library additions for the web build: SDL's browser audio needs these runtime helpers
// (it resumes its audio context on the first gesture and calls back through dynCall).
mergeInto(LibraryManager.library, {
  bazaar_web_runtime__deps: ["$autoResumeAudioContext", "$dynCall"],
  bazaar_web_runtime: function () {},
});
