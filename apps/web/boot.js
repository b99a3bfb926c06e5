// Starts the game on the page: the canvas sized to the window in the phone's shape, the program and the
// title's files downloaded (with a progress bar, and a retry button when a download fails), the saved
// files brought in from the browser's storage, the address's query turned into the program's command
// line (?seed=N, ?frames=N, ?input=<url of an input script>, ?size=WxH, ?climb, ?record, ?watch=<a climb's
// id on the world board>, ?board[=URL]), then main.
// The rest of the packed Resources/ comes in while the player looks at the title (see Assets below).
// window.bop42 is what tests read: the frame count, the run's dump (the JSON --dump writes), whether
// the saves have reached the browser's storage, the log, the downloads.
(function () {
  'use strict';
  var query = new URLSearchParams(location.search);
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var statusLine = document.getElementById('status-line');
  var statusBar = document.getElementById('status-bar');
  var retryButton = document.getElementById('status-retry');
  var logLines = [];
  var run = 0;
  // A scripted run starts with every file in place, so it plays as a native headless run does.
  var scripted = query.has('input') || query.has('frames');

  // Put on the page once the run has started, so `window.bop42 && ...` waits for a run that can answer.
  var bop42 = {
    started: false,     // main has run
    done: false,        // the run ended (the game quit, or the frames of ?frames=N are done)
    status: null,       // its exit status
    firstFrameMs: null, // milliseconds from the page's navigation to the first drawn frame
    log: logLines,      // every line the game logged
    arrivedMs: {},      // when each group of files had arrived, in milliseconds from the navigation
    marks: {},          // when the start's steps were done (program, runtime, saves, main), the same way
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
  window.bop42Page = bop42;  // the downloads can be watched before the run starts

  function say(line) {
    logLines.push(line);
    console.log(line);
  }

  // ---- what the page shows before the game draws ----
  // The loading mark appears only when the title is slow to come (a first visit on a slow line). A later
  // visit draws its title in about a tenth of a second: a mark shown for that long only flashes, and the
  // browser would lay out and rasterise its text while the game starts.
  var LOADING_MARK_AFTER_MS = 400;
  setTimeout(function () {
    if (bop42.firstFrameMs === null) status.style.display = '';
  }, Math.max(0, LOADING_MARK_AFTER_MS - performance.now()));
  function showProgress(fraction) {
    status.className = '';
    statusLine.textContent = 'Loading… ' + Math.floor(fraction * 100) + '%';
    statusBar.style.width = (fraction * 100).toFixed(1) + '%';
  }
  function showFailure(line, retry) {
    status.style.display = '';
    status.className = 'failed';
    statusLine.textContent = line;
    retryButton.hidden = !retry;
    retryButton.onclick = retry ? function () {
      retryButton.hidden = true;
      status.className = '';
      if (bop42.firstFrameMs !== null) status.style.display = 'none';
      retry();
    } : null;
  }

  // ---- downloads ----
  // Each download reports its bytes as they come, and a failed one waits for the player's retry:
  // `fetchBytes` resolves only with the whole file.
  var progress = { have: {}, want: {} };
  function updateProgress() {
    var have = 0, want = 0;
    Object.keys(progress.want).forEach(function (k) { want += progress.want[k]; have += Math.min(progress.have[k] || 0, progress.want[k]); });
    if (want > 0 && bop42.firstFrameMs === null && failures.length === 0 && !stopped) showProgress(have / want);
  }
  var failures = [];
  var stopped = false;  // the program could not start: its reason stays on the page
  function retryAll() {
    var waiting = failures;
    failures = [];
    waiting.forEach(function (again) { again(); });
  }
  // `tap`, when given, gets a copy of the response as it streams in (the program is compiled while it
  // arrives, and the browser keeps the compiled code for the next visit).
  // Each of the build's files is asked for with the name of the build this page belongs to (the build
  // writes it into index.html): the service worker answers the files of its own build from its cache
  // without asking the server, and any other build's from the server, so one page never mixes two.
  var build = document.documentElement.getAttribute('data-build') || '';
  function built(url) { return build ? url + '?build=' + build : url; }
  function fetchBytes(url, key, tap) {
    return new Promise(function (resolve) {
      var attempt = function () {
        fetch(built(url), { cache: 'no-cache' }).then(function (response) {
          if (!response.ok) throw new Error('HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : ''));
          if (!response.body || !response.body.getReader) return response.arrayBuffer().then(function (b) { return new Uint8Array(b); });
          if (tap) tap(response.clone());
          var reader = response.body.getReader(), parts = [], length = 0;
          var pump = function () {
            return reader.read().then(function (step) {
              if (step.done) return;
              parts.push(step.value);
              length += step.value.length;
              if (key) { progress.have[key] = length; updateProgress(); }
              return pump();
            });
          };
          return pump().then(function () {
            var bytes = new Uint8Array(length), at = 0;
            parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
            return bytes;
          });
        }).then(resolve, function (e) {
          if (key) { progress.have[key] = 0; updateProgress(); }
          say('LOAD: cannot download ' + url + ': ' + (e && e.message ? e.message : e));
          failures.push(attempt);
          showFailure('The game could not be downloaded (' + url + ': ' + (e && e.message ? e.message : e) +
                      '). Check the connection and try again.', retryAll);
        });
      };
      attempt();
    });
  }

  // The first visit, before the service worker answers for the page: what the page fetched goes into
  // the worker's cache, so nothing is downloaded twice (the worker checks each file against the build).
  var firstVisit = !(navigator.serviceWorker && navigator.serviceWorker.controller);
  var fetched = {};  // name -> { bytes, type }
  function keep(name, bytes, type) { if (firstVisit) fetched[name] = { bytes: bytes, type: type }; }
  function handOverToWorker(build) {
    if (!('serviceWorker' in navigator) || scripted || !window.caches) return;
    var cacheName = 'bop42-' + build, files = fetched;
    fetched = {};
    var stored = caches.open(cacheName).then(function (cache) {
      return Promise.all(Object.keys(files).map(function (name) {
        var f = files[name];
        return cache.put(name, new Response(f.bytes, { headers: { 'Content-Type': f.type } }));
      }));
    }).catch(function (e) { say('LOAD: cannot keep the files for offline play: ' + e); });
    stored.then(function () { return navigator.serviceWorker.ready; }).then(function (registration) {
      // The worker keeps for offline play the files this page uses, not every density's packs.
      var used = ['assets.json'].concat(Assets.groups.map(function (g) { return g.url; }));
      if (registration.active) registration.active.postMessage({ type: 'bop42-loaded', files: used });
    });
  }

  // ---- the packed Resources/ in groups (assets.json, written by the build) ----
  // Every file of every group is in the memory file system from the start, so names resolve as on the
  // desktop; a file of a group still on its way is empty until the group arrives. The game asks
  // (sprig_web_asset_arrival) before it opens a screen drawn from such files, and waits.
  // The PNGs of every group are decoded by the browser as soon as they arrive, off the main thread
  // (the title's while the module compiles and the saves are read), and the atlases are opened off it
  // too (openAtlas, below); the game's web backend uploads those pictures as they are
  // instead of decoding the files itself (sprig_web_assets.js). A group counts as arrived once its
  // pictures are decoded or have failed; a picture the browser could not decode is decoded by the
  // program, which names a damaged file. The title takes the later groups' pictures one a frame once
  // they are here and its glyphs have landed, so they are not held decoded for long (the play
  // backgrounds alone are tens of megabytes of a phone's memory at its density); decoded by the program
  // instead, they held up the frame of the tap that left the title by tens of milliseconds.
  // A worker of the page's own that runs `body` (a function whose source is all it has: it sees nothing
  // of this script). It may throw where workers cannot be started.
  function workerRunning(body) {
    return new Worker(URL.createObjectURL(new Blob(['(' + body + ')();'], { type: 'text/javascript' })));
  }

  var Assets = {
    groups: [],
    byPath: {},       // path -> group
    pictures: {},     // path -> ImageBitmap, or an opened atlas { width, height, pixels }, until the game takes it
    taken: [],        // the paths of the pictures the game took as the browser decoded them
    fsReady: false,
    opening: {},      // path -> true while the page opens that atlas
    ask: function (group) {
      if (group.asked) return group.done;
      group.asked = true;
      progress.want[group.name] = group.bytes;
      group.done = fetchBytes(group.url, group.name).then(function (bytes) {
        if (bytes.length !== group.bytes) throw new Error(group.url + ' has ' + bytes.length + ' bytes, not ' + group.bytes);
        keep(group.url, bytes, 'application/octet-stream');
        return Assets.decode(group, bytes).then(function () {
          group.bytes_ = bytes;
          Assets.place(group);
          return group;
        });
      });
      return group.done;
    },
    // The file's own pixels: not premultiplied, no colour profile or gamma applied (as the program's
    // own decoder reads them), so the frames are the same either way.
    decode: function (group, bytes) {
      var bitmaps = !!(window.createImageBitmap && window.Blob);
      return Promise.all(group.files.map(function (f) {
        var file = bytes.subarray(f.offset, f.offset + f.size);
        if (/\.ccz$/.test(f.path)) return group.fetch === 'first' ? null : Assets.openAtlas(f.path, file);
        if (!bitmaps || !/\.png$/i.test(f.path)) return null;
        return createImageBitmap(new Blob([file], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
          .then(function (bitmap) { Assets.pictures[f.path] = bitmap; }, function () {});
      }));
    },
    // The atlases of the groups after the title are opened off the main thread too, as they arrive, by
    // the program's own code in a copy of it (inProgramCopy, below), so that no frame of the game opens
    // one. An atlas the copy does not open is left to the game, which names what is wrong with the file.
    // The title's is opened by main: the copy needs the compiled module, which comes too late for it to
    // be done before main would open it (tried: main shorter by as much as it waited).
    openAtlas: function (path, file) {
      Assets.opening[path] = true;
      return inProgramCopy({ atlas: file.slice() }).then(function (opened) {
        // The game may have opened it itself meanwhile (it asked before this was done).
        if (opened && Assets.opening[path]) Assets.pictures[path] = opened;
      }).then(function () { delete Assets.opening[path]; });
    },
    picture: function (path) {
      if (!Assets.pictures[path]) delete Assets.opening[path];  // asked too soon: the program opens it
      return Assets.pictures[path] || null;
    },
    forgetPicture: function (path) { delete Assets.pictures[path]; Assets.taken.push(path); },
    place: function (group) {
      if (!Assets.fsReady || !group.bytes_ || group.here) return;
      var FS = Module.FS;
      group.files.forEach(function (f) {
        FS.writeFile(f.path, group.bytes_.subarray(f.offset, f.offset + f.size));
      });
      group.bytes_ = null;
      group.here = true;
      bop42.arrivedMs[group.name] = performance.now();
    },
    // Called once the runtime's file system exists.
    mount: function () {
      Assets.fsReady = true;
      var FS = Module.FS;
      Assets.groups.forEach(function (group) {
        group.files.forEach(function (f) {
          var dir = f.path.slice(0, f.path.lastIndexOf('/'));
          FS.mkdirTree(dir);
          if (!group.bytes_) FS.writeFile(f.path, new Uint8Array(0));
        });
        Assets.place(group);
      });
    },
    arrival: function (path) {
      var group = Assets.byPath[path];
      if (!group) return -1;
      if (group.here) return 1;
      // A group the page brings later anyway is not hurried before the title's first frame: it would
      // only share the line with it (the game asks at its start, for the music and the next screens).
      if (group.fetch === 'asked' || bop42.firstFrameMs !== null) Assets.ask(group);
      return group.bytes > 0 ? Math.min(0.999, (progress.have[group.name] || 0) / group.bytes) : 0;
    },
  };

  // ---- the program ----
  // The list comes written into the page by the build (the same as assets.json, which a page staged
  // without it downloads): the title's files are asked for before anything else could have arrived.
  var listed = document.getElementById('bop42-assets');
  var listedText = listed ? listed.textContent.trim() : '';
  var manifest = (listedText ? Promise.resolve(null) : fetchBytes('assets.json')).then(function (bytes) {
    var text = bytes ? new TextDecoder().decode(bytes) : listedText;
    var m;
    try { m = JSON.parse(text); } catch (e) { throw new Error('assets.json is not the game\'s list of files: ' + e.message); }
    if (bytes) keep('assets.json', bytes, 'application/json');
    // Of the art that ships at several densities, only the packs of this screen's density come.
    var density = String(artDensityFor(frameSize().w));
    m.groups.forEach(function (g) {
      var chosen = g.densities && g.densities[density];
      if (chosen) { g.url = chosen.url; g.bytes = chosen.bytes; g.files = chosen.files; }
    });
    Assets.groups = m.groups;
    m.groups.forEach(function (g) { g.files.forEach(function (f) { Assets.byPath[f.path] = g; }); });
    progress.want['bop42.js'] = m.program['bop42.js'];
    progress.want['bop42.wasm'] = m.program['bop42.wasm'];
    updateProgress();
    return m;
  });

  // On a first visit the page keeps the program's bytes for the worker, so they come through
  // fetchBytes (the module compiled while it streams in). On a later visit nothing needs them: the
  // module compiles straight from its response and the script loads as a script (the browser keeps
  // the compiled code of both), which spares the page passing megabytes through its own hands. Should
  // that fail, the first way is taken, which names the file and offers a retry.
  var direct = !firstVisit && !!WebAssembly.compileStreaming;
  function arrivedWhole(key) { progress.have[key] = Infinity; updateProgress(); }
  // Resolves to { module, bytes } (bytes only when the page fetched them itself).
  var wasmModule = (direct ? WebAssembly.compileStreaming(fetch(built('bop42.wasm'), { cache: 'no-cache' })) : Promise.reject(null))
    .then(function (module) {
      arrivedWhole('bop42.wasm');
      return { module: module, bytes: null };
    }, function () {
      var compiledWhileArriving = null;
      return fetchBytes('bop42.wasm', 'bop42.wasm', function (response) {
        if (!WebAssembly.compileStreaming) return;
        compiledWhileArriving = WebAssembly.compileStreaming(response);
        compiledWhileArriving.catch(function () {});  // a server that names another type: compiled from the bytes
      }).then(function (bytes) {
        return (compiledWhileArriving || Promise.reject(null))
          .catch(function () { return WebAssembly.compile(bytes); })
          .then(function (module) { return { module: module, bytes: bytes }; });
      });
    });
  var programRun = direct ? new Promise(function (resolve, reject) {
    var script = document.createElement('script');
    script.src = built('bop42.js');
    script.onload = resolve;
    script.onerror = reject;
    document.head.appendChild(script);
  }) : Promise.reject(null);
  programRun.then(function () {
    bop42.marks.program = performance.now();
    arrivedWhole('bop42.js');
  }, function () {
    return fetchBytes('bop42.js', 'bop42.js').then(function (bytes) {
      var script = document.createElement('script');
      script.text = new TextDecoder().decode(bytes);
      document.head.appendChild(script);
      bop42.marks.program = performance.now();
      keep('bop42.js', bytes, 'text/javascript');
    });
  });

  // The copy of the art the game reads on a frame `width` pixels wide (640 design units across): the
  // rule of engine/scene/ArtDensity.h, which the page applies before the program runs so that it
  // downloads that copy only. The smallest of 1x, 2x, 3x not magnified by more than 5%.
  function artDensityFor(width) {
    var scale = width / 640;
    if (!(scale > 0)) return 1;
    for (var d = 1; d < 3; ++d) if (scale <= d * 1.05) return d;
    return 3;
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
    var scale = Math.min(w / Math.max(1, frame.w), h / Math.max(1, frame.h));
    var cssW = frame.w * scale, cssH = frame.h * scale;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = area.left + (w - cssW) / 2 + 'px';
    canvas.style.top = area.top + (h - cssH) / 2 + 'px';
  }
  window.addEventListener('resize', place);

  // ---- the saved files ----
  // They live in IndexedDB, in the runtime's IDBFS layout: a database named after the folder, one object
  // store of entries by path ({ timestamp, mode, contents }). The page reads them as it starts, while the
  // program downloads and the WebGL context is made, instead of once the runtime is there: the read is a
  // few round trips to the browser's storage, tens of milliseconds that would otherwise come between the
  // runtime and main. Once the file system exists they are put in place with IDBFS's own code, which is
  // what its sync would do; a database in another shape, or a read that failed, is left to that sync.
  var SAVES_DIR = '/saves';
  var SAVES_STORE = 'FILE_DATA';
  var savesEarly = scripted ? null : readSavesEarly();
  // Resolves to { db, paths, entries } (db null and nothing in them when nothing was ever saved), or null.
  function readSavesEarly() {
    return new Promise(function (resolve) {
      var request;
      try { request = window.indexedDB ? indexedDB.open(SAVES_DIR) : null; } catch (e) { request = null; }
      if (!request) { resolve(null); return; }
      request.onupgradeneeded = function () {
        // Nothing saved yet. Aborted, this open leaves no database behind: IDBFS makes its own at the
        // first save.
        resolve({ db: null, paths: [], entries: [] });
        request.transaction.abort();
      };
      request.onerror = function (e) { e.preventDefault(); resolve(null); };
      request.onblocked = function () { resolve(null); };
      request.onsuccess = function () {
        var db = request.result, keys, values, tx;
        var giveUp = function () { db.close(); resolve(null); };
        try {
          tx = db.transaction([SAVES_STORE], 'readonly');
          keys = tx.objectStore(SAVES_STORE).getAllKeys();
          values = tx.objectStore(SAVES_STORE).getAll();
        } catch (e) { giveUp(); return; }
        tx.oncomplete = function () { resolve({ db: db, paths: keys.result, entries: values.result }); };
        tx.onabort = giveUp;
      };
    });
  }
  // Puts the early read's files into the mounted folder; false when IDBFS's sync must read them instead.
  function placeEarlySaves(early) {
    var FS = Module.FS, IDBFS = FS.filesystems.IDBFS;
    if (early.db && (early.db.version !== IDBFS.DB_VERSION || SAVES_STORE !== IDBFS.DB_STORE_NAME)) {
      early.db.close();
      return false;
    }
    // Parents before children, as the sync makes them.
    var order = early.paths.map(function (path, i) { return i; }).sort(function (a, b) {
      return early.paths[a] < early.paths[b] ? -1 : early.paths[a] > early.paths[b] ? 1 : 0;
    });
    var failed = false;
    order.forEach(function (i) {
      if (failed) return;
      IDBFS.storeLocalEntry(String(early.paths[i]), early.entries[i], function (e) { if (e) failed = true; });
    });
    if (failed) {
      if (early.db) early.db.close();
      return false;
    }
    // The saves' writes go through the connection this read opened.
    if (early.db) IDBFS.dbs[SAVES_DIR] = early.db;
    // Another tab's save between this read and the game listening for one is taken in then.
    Module.sprigSavesReadEarly = true;
    return true;
  }

  // Creating a WebGL context takes a while (tens of milliseconds, more on a software GPU) and holds the
  // page up: it is made once every download has been asked for, and is ready while they come. The
  // program asks for the same attributes (WebRenderer.cpp) and the canvas hands it this context,
  // already at the frame's size, so it is not reallocated then.
  function makeContext() {
    try {
      var early = frameSize();
      canvas.width = early.w;
      canvas.height = early.h;
      canvas.getContext('webgl', { alpha: false, depth: false, stencil: false, antialias: false,
                                   premultipliedAlpha: false, preserveDrawingBuffer: true });
    } catch (e) {
      // no WebGL: the program says so when it starts
    }
  }

  // Where the browser refuses IndexedDB (a private window), the game plays from memory.
  function openSaves(done) {
    var FS = Module.FS, dir = SAVES_DIR;
    FS.mkdir(dir);
    var refused = function (why) {
      say('STORE: the browser keeps no storage for this page (' + why + '); playing from memory');
      done(dir);
    };
    if (!window.indexedDB) { refused('no IndexedDB'); return; }
    try { FS.mount(FS.filesystems.IDBFS, {}, dir); } catch (e) { refused(String(e)); return; }
    var answered = false;
    var timer = setTimeout(function () { if (!answered) { answered = true; refused('IndexedDB does not answer'); } }, 5000);
    var synced = function (e) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      if (e) { refused(e.message || String(e)); return; }
      Module.sprigStorageDir = dir;
      done(dir);
    };
    savesEarly.then(function (early) {
      if (answered) { if (early && early.db) early.db.close(); return; }
      if (early && placeEarlySaves(early)) synced(null);
      else FS.syncfs(true, synced);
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

  // The last line the program wrote about why it stopped ("bop42: bad --size ..."), for the page.
  var lastComplaint = null;
  function complain(line) {
    say(line);
    if (/^bop42: /.test(line)) lastComplaint = line.replace(/^bop42: /, '');
  }
  function startFailed(code) {
    stopped = true;
    showFailure('The game could not start: ' + (lastComplaint || 'it stopped with status ' + code) + '.', null);
  }

  var firstFrameWaiters = [];
  function afterFirstFrame(then) {
    if (bop42.firstFrameMs !== null || bop42.done) then(); else firstFrameWaiters.push(then);
  }
  function firstFrameDrawn() {
    var waiting = firstFrameWaiters;
    firstFrameWaiters = [];
    waiting.forEach(function (then) { then(); });
  }

  // ---- a copy of the program, in a worker ----
  // Some of the program's own work is done off the page's main thread, by a throwaway copy of the module
  // in a worker (the module's compiled code, shared by both copies): opening the atlases (openAtlas, above)
  // and, on a first visit, rehearsing the store (rehearseStore, below). Each job has an instance of its
  // own, so none keeps the memory the one before grew to, and the worker ends when no job is left. The copy
  // has no runtime: the page hands it the runtime's names for the module's imports (as the runtime
  // handed them over, instantiateWasm) and the module's names for the exports it calls, and its imports
  // do only what that work needs (copying and growing memory, a clock, taking a log line); the others
  // refuse (syscalls answer ENOSYS, abort and a throw end the job) or do nothing. Whatever goes wrong
  // (no worker, a job over 10 s), the answer is null and the game does the work itself.
  var copyNames = { imports: {}, exports: undefined };  // { 'module.import': runtime's name }, { runtime's export: module's }
  // The module's names for the exports the copy calls. The runtime binds each of its export functions on
  // its first call, so each is called here first, with arguments that do nothing. Null when one is not
  // found (another runtime): the copy is then not used.
  function copyExports() {
    if (copyNames.exports !== undefined) return copyNames.exports;
    Module._free(Module._malloc(0));
    Module._bop42_web_rehearse_store(0);  // whether the game's store is open
    Module._bop42_web_open_atlas(0, 0, 0, 0);  // no file: no atlas
    var names = {};
    var found = ['_malloc', '_free', '_bop42_web_open_atlas', '_bop42_web_rehearse_store'].every(function (name) {
      names[name] = Object.keys(Module.asm).filter(function (k) { return Module.asm[k] === Module[name]; })[0];
      return !!names[name];
    });
    return copyNames.exports = found ? names : null;
  }
  var programCopy = { worker: null, answers: {}, count: 0 };
  function copyBody() {
    self.onmessage = function (e) {
      var id = e.data.id, job = e.data.job, names = e.data.names, module = e.data.module, memory = null;
      var done = function (answer, transfer) { self.postMessage({ id: id, answer: answer }, transfer || []); };
      var heap = function () { return new Uint8Array(memory.buffer); };
      var own = {
        _emscripten_memcpy_big: function (to, from, n) { heap().copyWithin(to, from, from + n); },
        _emscripten_resize_heap: function (size) {
          var pages = Math.ceil(((size >>> 0) - memory.buffer.byteLength) / 65536);
          try {
            if (pages > 0) memory.grow(pages);
            return 1;
          } catch (err) {
            return 0;
          }
        },
        _emscripten_get_now: function () { return performance.now(); },
        _fd_write: function (fd, pieces, count, written) {
          var view = new DataView(memory.buffer), sum = 0;
          for (var i = 0; i < count; ++i) sum += view.getUint32(pieces + i * 8 + 4, true);
          view.setUint32(written, sum, true);
          return 0;
        },
      };
      var stop = function () { throw new Error('the copy stopped'); };
      var imports = {};
      WebAssembly.Module.imports(module).forEach(function (i) {
        var name = names.imports[i.module + '.' + i.name] || '';
        (imports[i.module] = imports[i.module] || {})[i.name] = own[name] ||
          (/^_+(abort|assert_fail|cxa_throw)$/.test(name) ? stop :
           /^___syscall_/.test(name) ? function () { return -52; } :   // ENOSYS
           /^_fd_/.test(name) ? function () { return 52; } : function () { return 0; });
      });
      WebAssembly.instantiate(module, imports).then(function (instance) {
        var x = instance.exports;
        var call = function (name) { return x[names.exports[name]]; };
        for (var k in x) if (x[k] instanceof WebAssembly.Memory) memory = x[k];
        if (job.atlas) {
          var size = job.atlas.length, at = call('_malloc')(size), sizes = call('_malloc')(8);
          if (!at || !sizes) { done(null); return; }
          heap().set(job.atlas, at);
          var pixels = call('_bop42_web_open_atlas')(at, size, sizes, sizes + 4);
          if (!pixels) { done(null); return; }
          var view = new DataView(memory.buffer), width = view.getInt32(sizes, true), height = view.getInt32(sizes + 4, true);
          var rows = heap().slice(pixels, pixels + width * height * 4);
          done({ width: width, height: height, pixels: rows }, [rows.buffer]);
        } else {
          done(call('_bop42_web_rehearse_store')(1) === 1);
        }
      }).catch(function () { done(null); });
    };
  }
  function endProgramCopy() {
    var copy = programCopy, waiting = copy.answers;
    if (copy.worker) copy.worker.terminate();
    copy.worker = null;
    copy.answers = {};
    Object.keys(waiting).forEach(function (id) { waiting[id](null); });
  }
  // `job` is { atlas: the sealed file's bytes (handed over) } or { rehearse: true }. Resolves to the
  // answer ({ width, height, pixels } for an atlas, true for a store that worked), or null.
  function inProgramCopy(job) {
    return wasmModule.then(function (got) {
      return runtimeReady.then(function () { return got; });
    }).then(function (got) {
      return new Promise(function (answer) {
        var copy = programCopy;
        if (!window.Worker || !copyExports()) {
          answer(null);
          return;
        }
        if (!copy.worker) {
          try {
            copy.worker = workerRunning(copyBody);
          } catch (e) {
            answer(null);
            return;
          }
          copy.worker.onmessage = function (e) {
            var answered = copy.answers[e.data.id];
            delete copy.answers[e.data.id];
            if (answered) answered(e.data.answer);
            if (!Object.keys(copy.answers).length) endProgramCopy();
          };
          copy.worker.onerror = endProgramCopy;
        }
        var id = ++copy.count;
        var late = setTimeout(endProgramCopy, 10000);
        copy.answers[id] = function (a) { clearTimeout(late); answer(a); };
        copy.worker.postMessage({ id: id, job: job, names: copyNames, module: got.module }, job.atlas ? [job.atlas.buffer] : []);
      });
    }, function () { return null; });
  }

  // A first visit's title reads the store without SQLite (there is no file yet) and makes it while the
  // player looks at it: the browser would compile SQLite's code in that frame, on the page's main thread,
  // tens of milliseconds at a first visit. The program's copy runs a store in memory first, so its
  // code is compiled when the game's own store is made; the answer only says whether the store worked
  // there. A later visit's store has a file and is open before the first frame.
  function rehearseStore() {
    if (Module._bop42_web_rehearse_store(0)) return;
    inProgramCopy({ rehearse: true }).then(function (ok) {
      bop42.marks.storeRehearsed = ok === true ? performance.now() : false;
    });
  }

  function start(m) {
    frame = frameSize();
    place();
    var args = ['--assets', '/Resources', '--size', frame.w + 'x' + frame.h];
    if (query.has('seed')) args.push('--seed', query.get('seed'));
    if (query.has('watch')) args.push('--watch', query.get('watch'));
    // The world board is the page's own server. A scripted run, like a native headless one, leaves it off
    // unless asked (?board, or ?board=URL for another).
    if (!scripted || query.has('board')) args.push('--board', query.get('board') || location.origin);
    if (query.has('frames')) args.push('--frames', query.get('frames'));
    // One climb straight away, recorded where the page can read it back (Module.FS, '/record.txt').
    if (query.has('climb')) args.push('--climb');
    if (query.has('record')) args.push('--record', '/record.txt');
    var go = function (dataDir) {
      args.push('--data-dir', dataDir);
      var launch = function () {
        bop42.started = true;
        bop42.marks.saves = performance.now();
        var code = Module.callMain(args);
        bop42.marks.main = performance.now();
        if (code && !bop42.done) startFailed(code);
        if (stopped) return;
        // The rest comes in while the player looks at the title, in the build's order, from its first
        // frame on (or at once when a screen asks for a group).
        afterFirstFrame(function () {
          rehearseStore();
          m.groups.filter(function (g) { return g.fetch === 'later'; })
            .reduce(function (before, g) { return before.then(function () { return Assets.ask(g); }); }, Promise.resolve())
            .then(function () { handOverToWorker(m.build); });
        });
      };
      if (!query.has('input')) { launch(); return; }
      fetchInput(query.get('input'), function (file) { args.push('--input', file); launch(); });
    };
    // A scripted run starts from an empty store, as a native headless run with a fresh --data-dir.
    if (scripted) { Module.FS.mkdir('/run-data'); go('/run-data/'); } else savesRead.then(function (dir) { go(dir + '/'); });
  }

  var runtimeReady = new Promise(function (resolve) {
    window.Module = {
      canvas: canvas,
      print: say,
      printErr: complain,
      onRuntimeInitialized: function () { bop42.marks.runtime = performance.now(); resolve(); },
      // The module compiled above (wasmModule): a download through fetchBytes shows progress and can be
      // retried like the others.
      instantiateWasm: function (imports, success) {
        Object.keys(imports).forEach(function (m) {
          Object.keys(imports[m]).forEach(function (k) { copyNames.imports[m + '.' + k] = imports[m][k].name; });
        });
        wasmModule.then(function (got) {
          return WebAssembly.instantiate(got.module, imports).then(function (instance) {
            if (got.bytes) keep('bop42.wasm', got.bytes, 'application/wasm');
            success(instance, got.module);
          });
        }).catch(function (e) {
          say('LOAD: cannot start bop42.wasm: ' + e);
          showFailure('The game could not start: bop42.wasm is damaged (' + e.message + '). Reload to try again.', null);
        });
        return {};
      },
      onRunStarted: function (ptr) {
        run = ptr;
        window.bop42 = bop42;
      },
      onFirstFrame: function () {
        bop42.firstFrameMs = performance.now();
        if (status.className !== 'failed') status.style.display = 'none';
        setTimeout(firstFrameDrawn, 0);
      },
      onRunEnded: function (code) {
        bop42.status = code;
        bop42.done = true;
        if (code && bop42.firstFrameMs === null) startFailed(code);
        setTimeout(firstFrameDrawn, 0);
      },
      setStatus: function () {},
    };
  });

  // The saved files are read from the browser's storage as soon as the runtime is there, while the
  // title's files may still be on their way.
  var savesRead = runtimeReady.then(function () {
    return new Promise(function (resolve) { if (!scripted) openSaves(resolve); });
  });

  manifest.then(function (m) {
    // What main needs: the groups the title draws from (every group in a scripted run).
    var needed = m.groups.filter(function (g) { return scripted ? g.fetch !== 'asked' : g.fetch === 'first'; });
    var arrived = Promise.all(needed.map(function (g) { return Assets.ask(g); }));
    makeContext();
    return runtimeReady.then(function () {
      Assets.mount();
      return arrived;
    }).then(function () {
      Module.sprigAssets = Assets;
      start(m);
    });
  });

  if ('serviceWorker' in navigator && !scripted) {
    navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' })
      .catch(function (e) { console.log('service worker: ' + e); });
  }
})();
