// The page around the game: one tab at a time, the saved game in the browser's IndexedDB, the canvas
// fitted to the page, the hidden page as the phone's background, sound after the first tap, export and
// import of the saved game, and the service worker that lets the game start offline.
"use strict";

(function () {
  const config = window.bazaarConfig || {};
  const DataDir = "/data";
  const messageBox = document.getElementById("message");
  const messageText = document.getElementById("message-text");
  const messageButton = document.getElementById("message-button");

  function showMessage(text, button, onButton) {
    messageText.textContent = text;
    messageBox.hidden = false;
    messageButton.hidden = !button;
    if (button) {
      messageButton.textContent = button;
      messageButton.onclick = onButton;
    }
  }
  function hideMessage() { messageBox.hidden = true; }

  // The command line of the run: the data directory, and in a test build the scripted player and
  // development options from the address (?autoplay=tutorial&minutes=20).
  function gameArguments() {
    const args = ["--data-dir", DataDir];
    if (!config.testBuild) return args;
    const query = new URLSearchParams(window.location.search);
    for (const name of ["autoplay", "minutes", "variant", "log-level", "camera-slot", "fps"])
      if (query.has(name)) args.push("--" + name, query.get(name));
    for (const value of query.getAll("set")) args.push("--set", value);
    if (query.has("no-tutorial")) args.push("--no-tutorial");
    return args;
  }

  // Copies of the in-memory file system into IndexedDB, one at a time. Every request gets a number
  // (the game's storage asks after each atomic write); a copy covers every number asked for before it
  // started. persistState(n): 0 while n is on its way, 1 once stored, 2 when the copies since failed.
  let requested = 0, settled = 0, storedUpTo = 0, syncing = false, waiters = [];
  function persist() {
    requested++;
    if (!syncing) sync();
    return requested;
  }
  function sync() {
    syncing = true;
    const covers = requested;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn("[page] the game could not be stored in the browser: " + error);
      else storedUpTo = covers;
      settled = covers;
      window.bazaarPersistCount = (window.bazaarPersistCount || 0) + 1;
      const ready = waiters.filter(function (w) { return w.ticket <= settled; });
      waiters = waiters.filter(function (w) { return w.ticket > settled; });
      for (const w of ready) w.resolve(w.ticket <= storedUpTo);
      if (requested > covers) sync();
    });
  }
  function persistState(ticket) {
    if (ticket > settled) return 0;
    return ticket <= storedUpTo ? 1 : 2;
  }
  // Resolves to whether what was written up to request `ticket` is stored.
  function storedUpToTicket(ticket) {
    if (ticket <= settled) return Promise.resolve(ticket <= storedUpTo);
    return new Promise(function (resolve) { waiters.push({ ticket: ticket, resolve: resolve }); });
  }
  // Everything written so far, stored (a new copy).
  function persisted() { return storedUpToTicket(persist()); }

  // The page's size, pixel ratio and safe-area insets, asked for every frame: measured again only
  // after the page changed size (a turned phone, a hidden address bar, a zoom).
  const probe = document.getElementById("safe-area-probe");
  let metrics = null;
  function pageMetrics() {
    if (metrics && metrics.width === window.innerWidth && metrics.height === window.innerHeight &&
        metrics.ratio === (window.devicePixelRatio || 1))
      return metrics;
    const style = getComputedStyle(probe);
    metrics = {
      width: window.innerWidth, height: window.innerHeight, ratio: window.devicePixelRatio || 1,
      insets: [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft].map(parseFloat)
    };
    return metrics;
  }
  window.addEventListener("resize", function () { metrics = null; });
  window.addEventListener("orientationchange", function () { metrics = null; });

  // Browsers start sound only after a gesture: the first tap or key resumes SDL's audio context.
  function unlockAudio() {
    const sdl = window.Module && window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
  }
  for (const type of ["pointerdown", "touchend", "keydown"])
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });

  function onHidden(hidden) {
    const m = window.Module;
    if (m && m.bazaarRunning) m._bazaar_page_hidden(hidden ? 1 : 0);
  }
  document.addEventListener("visibilitychange", function () { onHidden(document.visibilityState === "hidden"); });
  window.addEventListener("pagehide", function () { onHidden(true); });
  window.addEventListener("pageshow", function () { if (document.visibilityState === "visible") onHidden(false); });

  function start() {
    window.Module = {
      canvas: document.getElementById("canvas"),
      arguments: gameArguments(),
      print: function (text) { console.log(text); },
      printErr: function (text) {
        if (/^\[error\]/.test(text)) console.error(text); else console.log(text);
      },
      preRun: [function () {
        FS.mkdir(DataDir);
        FS.mount(IDBFS, {}, DataDir);
        addRunDependency("bazaar-saves");
        FS.syncfs(true, function (error) {
          if (error) console.warn("[page] the stored game could not be read: " + error);
          removeRunDependency("bazaar-saves");
        });
      }],
      bazaarPersist: persist,
      bazaarPersistState: persistState,
      // The pause saved the game: it counts as saved once stored (window.bazaarSaveStored).
      bazaarPaused: function () {
        window.bazaarSaveStored = storedUpToTicket(requested).then(function (stored) {
          if (stored) console.log("[page] the paused game is stored in the browser");
          return stored;
        });
      },
      bazaarPageMetrics: pageMetrics,
      // Frame times (milliseconds of work) and the moment the market first showed, for the figures.
      bazaarFrame: function (ms, scene, presentMs) {
        const f = window.bazaarFrames;
        f.count++;
        f.times.push(ms);
        f.presents.push(presentMs);
        if (f.times.length > 4000) {
          f.times.splice(0, 2000);
          f.presents.splice(0, 2000);
        }
        if (scene) {
          f.scene = scene;
          if (scene === "Scenes/Base" && !window.bazaarMarketAt) window.bazaarMarketAt = performance.now();
        }
      },
      bazaarHostReady: function () {
        Module.bazaarRunning = true;
        hideMessage();
        window.bazaarReadyAt = performance.now();
      },
      onAbort: function (what) { showMessage("The game stopped: " + what); }
    };
    window.bazaarPersisted = persisted;
    window.bazaarFrames = { count: 0, times: [], presents: [], scene: null };
    const script = document.createElement("script");
    script.src = "bazaar.js";
    script.onerror = function () { showMessage("The game could not be loaded."); };
    document.body.appendChild(script);
  }

  // One tab at a time: a second one would overwrite the first one's saves.
  function refuseSecondTab() {
    window.bazaarRefused = true;
    showMessage("Riverside Bazaar is already open in another tab or window. Close it there, then reload this page.",
                "Reload", function () { window.location.reload(); });
  }
  showMessage("Loading the market…");
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  if (navigator.locks) {
    navigator.locks.request("riverside-bazaar-game", { ifAvailable: true }, function (lock) {
      if (!lock) { refuseSecondTab(); return undefined; }
      start();
      return new Promise(function () {});  // held while the page lives
    });
  } else {
    start();
  }

  // The game file: export packs the saves (after saving them) into one archive, the one the desktop's
  // `bazaar-save import` unpacks; import checks a file through the game's save reader, and a good one
  // replaces the game at the next start (the page reloads). A bad file gets its reason; nothing changes.
  function exportGame() {
    const m = window.Module;
    if (!m || !m.bazaarRunning) throw new Error("the game is not running");
    m._bazaar_page_hidden(1);  // the pause saves the game
    m._bazaar_page_hidden(0);
    const reply = m.UTF8ToString(m._bazaar_export_game());
    const newline = reply.indexOf("\n");
    if (reply.slice(0, newline) !== "ok") throw new Error(reply.slice(newline + 1));
    return reply.slice(newline + 1);
  }
  async function importGame(bytes) {
    const m = window.Module;
    if (!m || !m.bazaarRunning) return "the game is not running";
    const data = typeof bytes === "string" ? new TextEncoder().encode(bytes) : new Uint8Array(bytes);
    const ptr = m._malloc(Math.max(1, data.length));
    m.HEAPU8.set(data, ptr);
    const problem = m.UTF8ToString(m._bazaar_import_game(ptr, data.length));
    m._free(ptr);
    if (problem) return problem;
    await persisted();
    window.location.reload();
    return "";
  }
  window.bazaarExportGame = exportGame;
  window.bazaarImportGame = importGame;

  const menuItems = document.getElementById("menu-items");
  document.getElementById("menu-toggle").addEventListener("click", function () { menuItems.hidden = !menuItems.hidden; });
  document.getElementById("export-button").addEventListener("click", function () {
    menuItems.hidden = true;
    try {
      const blob = new Blob([exportGame()], { type: "application/json" });
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = "riverside-bazaar-" + new Date().toISOString().slice(0, 10) + ".bazaar";
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    } catch (e) {
      showMessage("The game could not be exported: " + e.message, "OK", hideMessage);
    }
  });
  const fileInput = document.getElementById("import-file");
  document.getElementById("import-button").addEventListener("click", function () {
    menuItems.hidden = true;
    fileInput.value = "";
    fileInput.click();
  });
  fileInput.addEventListener("change", function () {
    const file = fileInput.files && fileInput.files[0];
    if (!file) return;
    file.arrayBuffer().then(importGame).then(function (problem) {
      if (problem) showMessage("This file was not imported: " + problem + ". Your game is unchanged.", "OK", hideMessage);
    });
  });

  // The service worker keeps the game's files for offline starts; each start also asks for a new
  // version, which the worker then caches for the next start.
  if ("serviceWorker" in navigator && config.serviceWorker !== false) {
    navigator.serviceWorker.register("sw.js").then(function (registration) {
      return registration.update().catch(function () {});  // offline: the kept version plays
    }).catch(function (e) { console.warn("[page] no offline start: " + e); });
  }

})();
