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
  // (the title's while the module compiles and the saves are read), and so are the atlases of the
  // groups after the title (openAtlas, below); the game's web backend uploads those pictures as they are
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
    atlasKey: null,   // a promise of the atlas key as the browser's AES-GCM key, once the program handed it over
    opening: {},      // path -> true while the browser opens that atlas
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
      if (!window.createImageBitmap || !window.Blob) return Promise.resolve();
      return Promise.all(group.files.map(function (f) {
        var file = bytes.subarray(f.offset, f.offset + f.size);
        if (/\.ccz$/.test(f.path)) return group.fetch !== 'first' && Assets.atlasKey ? Assets.openAtlas(f.path, file) : null;
        if (!/\.png$/i.test(f.path)) return null;
        return createImageBitmap(new Blob([file], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
          .then(function (bitmap) { Assets.pictures[f.path] = bitmap; }, function () {});
      }));
    },
    // The atlases of the groups after the title are opened by the browser too, off the main thread:
    // the key comes from the program as it opens the title's atlas in main (sprig_web_atlas_key), and
    // the container is the program's own (engine/assets/AtlasContainer.h): "SPRC", version 1, cipher 1
    // (AES-128-GCM), the width, height and payload size (little-endian), a 12-byte nonce, the 16-byte
    // tag, the sealed zlib stream of the RGBA rows; the 20 bytes before the nonce are authenticated. A
    // file this does not open cleanly is left to the program, which names what is wrong with it.
    useAtlasKey: function (parts) {
      if (Assets.atlasKey || !window.crypto || !crypto.subtle || !window.DecompressionStream || !window.createImageBitmap) return;
      var raw = new DataView(new ArrayBuffer(16));
      parts.forEach(function (part, i) { raw.setUint32(i * 4, part >>> 0, false); });
      Assets.atlasKey = crypto.subtle.importKey('raw', raw.buffer, 'AES-GCM', false, ['decrypt']);
      Assets.atlasKey.catch(function () {});
      // Groups that came before the key (a scripted run waits for them all before it starts).
      Assets.groups.forEach(function (group) {
        if (group.fetch === 'first' || !(group.here || group.bytes_)) return;
        group.files.forEach(function (f) {
          if (!/\.ccz$/.test(f.path) || Assets.pictures[f.path]) return;
          Assets.openAtlas(f.path, group.here ? Module.FS.readFile(f.path) : group.bytes_.subarray(f.offset, f.offset + f.size));
        });
      });
    },
    openAtlas: function (path, file) {
      var view = new DataView(file.buffer, file.byteOffset, file.byteLength);
      if (file.length < 48 || view.getUint32(0, false) !== 0x53505243 || file[4] !== 1 || file[5] !== 1) return null;
      var width = view.getUint32(8, true), height = view.getUint32(12, true), size = view.getUint32(16, true);
      if (width < 1 || height < 1 || width > 8192 || height > 8192 || file.length !== 48 + size) return null;
      var sealed = new Uint8Array(size + 16);  // the browser's AES-GCM takes the tag after the ciphertext
      sealed.set(file.subarray(48));
      sealed.set(file.subarray(32, 48), size);
      var job = { header: file.slice(0, 20), nonce: file.slice(20, 32), sealed: sealed };
      Assets.opening[path] = true;
      return Assets.atlasKey.then(function (key) {
        job.key = key;
        return Assets.inOpener(job);
      }).then(function (pixels) {
        // The game may have opened it itself meanwhile (it asked before this was done).
        if (pixels && Assets.opening[path] && pixels.byteLength === width * height * 4) {
          Assets.pictures[path] = { width: width, height: height, pixels: new Uint8Array(pixels) };
        }
      }).catch(function () {}).then(function () { delete Assets.opening[path]; });
    },
    // The opening runs in a worker of its own: the browser inflates a stream on the thread that reads
    // it, and on the page's own it held the title still for tens of milliseconds at a phone's density.
    // Its answer is the pixels, or null for a file it could not open.
    opener: null,     // the worker, or false where one cannot be started
    openerJobs: {},   // job id -> the function its answer goes to
    openerJobCount: 0,
    inOpener: function (job) {
      if (Assets.opener === null) {
        try {
          Assets.opener = workerRunning(function () {
            self.onmessage = function (e) {
              var job = e.data;
              crypto.subtle.decrypt({ name: 'AES-GCM', iv: job.nonce, additionalData: job.header, tagLength: 128 }, job.key, job.sealed)
                .then(function (zlibbed) {
                  return new Response(new Blob([zlibbed]).stream().pipeThrough(new DecompressionStream('deflate'))).arrayBuffer();
                })
                .then(function (pixels) { self.postMessage({ id: job.id, pixels: pixels }, [pixels]); },
                      function () { self.postMessage({ id: job.id, pixels: null }); });
            };
          });
          Assets.opener.onmessage = function (e) {
            var answer = Assets.openerJobs[e.data.id];
            delete Assets.openerJobs[e.data.id];
            if (answer) answer(e.data.pixels);
          };
          Assets.opener.onerror = function () {
            Assets.opener.terminate();
            Assets.opener = false;
            var waiting = Assets.openerJobs;
            Assets.openerJobs = {};
            Object.keys(waiting).forEach(function (id) { waiting[id](null); });
          };
        } catch (e) {
          Assets.opener = false;
        }
      }
      if (!Assets.opener) return Promise.resolve(null);
      return new Promise(function (answer) {
        job.id = ++Assets.openerJobCount;
        Assets.openerJobs[job.id] = answer;
        Assets.opener.postMessage(job, [job.sealed.buffer]);
      });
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

  // A first visit's title reads the store without SQLite (there is no file yet) and makes it while the
  // player looks at it: the browser would compile SQLite's code in that frame, on the page's main thread,
  // tens of milliseconds at a first visit. A throwaway copy of the module in a worker runs a store in
  // memory first; the compiled code is the module's, shared by both copies. The copy's imports do what a
  // store in memory needs (copying memory, a clock, writing a log line nowhere) and the rest refuse or do
  // nothing; the answer only says whether the store worked there. Whatever goes wrong, the game compiles
  // what it calls itself, as before.
  var importNames = {};  // the module's import -> the runtime's name for it
  function rehearseStore() {
    if (!window.Worker || Module._bop42_web_rehearse_store(0)) return;
    var entry = Object.keys(Module.asm).filter(function (k) { return Module.asm[k] === Module._bop42_web_rehearse_store; })[0];
    if (!entry) return;
    wasmModule.then(function (got) {
      var worker = workerRunning(function () {
        self.onmessage = function (e) {
          var module = e.data.module, names = e.data.names, memory = null;
          var own = {
            _emscripten_memcpy_big: function (to, from, n) { new Uint8Array(memory.buffer).copyWithin(to, from, from + n); },
            _emscripten_get_now: function () { return performance.now(); },
            _fd_write: function (fd, pieces, count, written) {
              var view = new DataView(memory.buffer), sum = 0;
              for (var i = 0; i < count; ++i) sum += view.getUint32(pieces + i * 8 + 4, true);
              view.setUint32(written, sum, true);
              return 0;
            },
          };
          var stop = function () { throw new Error('the rehearsal stopped'); };
          var imports = {};
          WebAssembly.Module.imports(module).forEach(function (i) {
            var name = names[i.module + '.' + i.name] || '';
            (imports[i.module] = imports[i.module] || {})[i.name] = own[name] ||
              (/^_(abort|_assert_fail|__cxa_throw)$/.test(name) ? stop :
               /^___syscall_/.test(name) ? function () { return -52; } :   // ENOSYS
               /^_fd_/.test(name) ? function () { return 52; } : function () { return 0; });
          });
          WebAssembly.instantiate(module, imports).then(function (instance) {
            for (var k in instance.exports) if (instance.exports[k] instanceof WebAssembly.Memory) memory = instance.exports[k];
            self.postMessage(instance.exports[e.data.entry](1) === 1);
          }).catch(function () { self.postMessage(false); });
        };
      });
      var done = function (ok) {
        clearTimeout(late);
        worker.terminate();
        bop42.marks.storeRehearsed = ok === true ? performance.now() : false;
      };
      var late = setTimeout(done, 10000, false);
      worker.onmessage = function (e) { done(e.data); };
      worker.onerror = function () { done(false); };
      worker.postMessage({ module: got.module, names: importNames, entry: entry });
    }).catch(function () {});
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
          Object.keys(imports[m]).forEach(function (k) { importNames[m + '.' + k] = imports[m][k].name; });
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
