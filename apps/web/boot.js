// Starts the game on the page: the canvas sized to the window in the phone's shape, the saved files
// brought in from the browser's storage, the address's query turned into the program's command line
// (?seed=N, ?frames=N, ?input=<url of an input script>, ?size=WxH), then main.
// window.bop42 is what tests read: the frame count, the run's dump (the JSON --dump writes), whether
// the saves have reached the browser's storage, the log.
(function () {
  'use strict';
  var query = new URLSearchParams(location.search);
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var logLines = [];
  var run = 0;

  // Put on the page once the run has started, so `window.bop42 && ...` waits for a run that can answer.
  var bop42 = {
    started: false,     // main has run
    done: false,        // the run ended (the game quit, or the frames of ?frames=N are done)
    status: null,       // its exit status
    firstFrameMs: null, // milliseconds from the page's navigation to the first drawn frame
    log: logLines,      // every line the game logged
    get frames() { return run ? Module._bop42_web_frames(run) : 0; },  // game frames stepped so far
    get frameMs() { return run ? Module._bop42_web_frame_ms(run) : 0; },  // the last animation frame's work
    get saved() { return !Module.sprigStorageSaving; },  // every change the game made is in the browser's storage
    // The run's document as --dump writes it (JSON text): the scene graph and the store.
    dump: function () {
      if (!run) return null;
      var p = Module._bop42_web_dump(run);
      var text = Module.UTF8ToString(p);
      Module._free(p);
      return text;
    },
  };

  function say(line) {
    logLines.push(line);
    console.log(line);
  }

  // The window less the notch and the home bar (viewport-fit=cover gives the page all of the screen):
  // the game, its score and its buttons stay inside.
  var insetProbe = null;
  function safeArea() {
    if (!insetProbe) {
      insetProbe = document.createElement('div');
      insetProbe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;left:0;top:0;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
      document.body.appendChild(insetProbe);
    }
    var s = getComputedStyle(insetProbe);
    var top = parseFloat(s.paddingTop) || 0, right = parseFloat(s.paddingRight) || 0;
    var bottom = parseFloat(s.paddingBottom) || 0, left = parseFloat(s.paddingLeft) || 0;
    return { left: left, top: top, width: Math.max(1, window.innerWidth - left - right), height: Math.max(1, window.innerHeight - top - bottom) };
  }

  // The phone's shape: as tall as the safe area, no wider than 3:4; sharp at the screen's pixel density.
  var frame = null;
  function frameSize() {
    var asked = /^(\d+)x(\d+)$/.exec(query.get('size') || '');
    if (asked) return { w: +asked[1], h: +asked[2] };
    var area = safeArea();
    var w = area.width, h = area.height;
    // A phone or tablet loaded in landscape is turned to portrait to play: the frame is laid out for the
    // portrait screen it will be played on, not fixed for the session at the landscape window's height.
    if (w > h && window.matchMedia && window.matchMedia('(pointer: coarse)').matches) { var t = w; w = h; h = t; }
    var cssW = Math.min(w, h * 0.75);
    var dpr = Math.min(window.devicePixelRatio || 1, 4096 / h);
    return { w: Math.max(1, Math.round(cssW * dpr)), h: Math.max(1, Math.round(h * dpr)) };
  }
  function place() {
    if (!frame) return;
    var area = safeArea(), w = area.width, h = area.height;
    var scale = Math.min(w / frame.w, h / frame.h);
    var cssW = frame.w * scale, cssH = frame.h * scale;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = area.left + (w - cssW) / 2 + 'px';
    canvas.style.top = area.top + (h - cssH) / 2 + 'px';
  }
  window.addEventListener('resize', place);

  // The saved files live in IndexedDB; where the browser refuses it (a private window), play from memory.
  function openSaves(done) {
    var FS = Module.FS, dir = '/saves';
    FS.mkdir(dir);
    var refused = function (why) {
      say('STORE: the browser keeps no storage for this page (' + why + '); playing from memory');
      done(dir);
    };
    if (!window.indexedDB) { refused('no IndexedDB'); return; }
    try { FS.mount(FS.filesystems.IDBFS, {}, dir); } catch (e) { refused(String(e)); return; }
    var answered = false;
    var timer = setTimeout(function () { if (!answered) { answered = true; refused('IndexedDB does not answer'); } }, 5000);
    FS.syncfs(true, function (e) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      if (e) { refused(e.message || String(e)); return; }
      Module.sprigStorageDir = dir;
      done(dir);
    });
  }

  function fetchInput(url, done) {
    fetch(url).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.text();
    }).then(function (text) {
      Module.FS.writeFile('/input.txt', text);
      done('/input.txt');
    }, function (e) {
      say('INPUT: cannot fetch ' + url + ': ' + e.message);
      done('/no-such-input.txt');  // the runner names the missing script and stops, as on the desktop
    });
  }

  function start() {
    var scripted = query.has('input') || query.has('frames');
    frame = frameSize();
    place();
    var args = ['--assets', '/Resources', '--size', frame.w + 'x' + frame.h];
    if (query.has('seed')) args.push('--seed', query.get('seed'));
    if (query.has('frames')) args.push('--frames', query.get('frames'));
    var go = function (dataDir) {
      args.push('--data-dir', dataDir);
      var launch = function () {
        bop42.started = true;
        Module.callMain(args);
      };
      if (!query.has('input')) { launch(); return; }
      fetchInput(query.get('input'), function (file) { args.push('--input', file); launch(); });
    };
    // A scripted run starts from an empty store, as a native headless run with a fresh --data-dir.
    if (scripted) { Module.FS.mkdir('/run-data'); go('/run-data/'); } else openSaves(function (dir) { go(dir + '/'); });
  }

  window.Module = {
    canvas: canvas,
    print: say,
    printErr: say,
    onRuntimeInitialized: start,
    onRunStarted: function (ptr) {
      run = ptr;
      window.bop42 = bop42;
    },
    onFirstFrame: function () {
      bop42.firstFrameMs = performance.now();
      status.style.display = 'none';
    },
    onRunEnded: function (code) {
      bop42.status = code;
      bop42.done = true;
    },
    setStatus: function () {},
  };

  if ('serviceWorker' in navigator && !query.has('input')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function (e) { console.log('service worker: ' + e); });
    });
  }
})();
