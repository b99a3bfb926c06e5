// The saved files: the game's storage folder is IndexedDB through the page's file system (IDBFS); a change
// goes there after the frame that made it. The write is the page's own, not IDBFS's sync: a write the
// browser refuses (its storage full) aborts the transaction, which the sync never reports, and a page
// would wait for it for good.
//
// Each tab of the game holds its own copy of the files and writes the whole of a changed file. So that
// one tab's save does not wipe another's, a tab that has saved tells the others (a BroadcastChannel),
// and they take the newer files in before their next change: a score signed in one tab ranks against
// the board another tab saved.
mergeInto(LibraryManager.library, {
  $SprigStorage__deps: ['$FS', '$IDBFS', '$SprigEvents'],
  $SprigStorage__postset: 'SprigStorage.clearErrors(); SprigStorage.watchChanges();',
  $SprigStorage: {
    stamp: '',
    touched: true,  // a file may have changed since the last look (the first look always reads)
    syncing: false,
    pending: false,
    refused: false,
    channel: null,
    pullPending: false,

    // IDBFS reports a database the browser would not open as no error and no database; the load then
    // stumbles on the missing database. Named here, the load's STORE: line says what happened.
    clearErrors: function() {
      var getDB = IDBFS.getDB;
      IDBFS.getDB = function(name, callback) {
        getDB(name, function(e, db) {
          if (!e && !db) e = new Error('the browser refused to open its IndexedDB (storage blocked for this page)');
          callback(e, db);
        });
      };
    },

    // Module.sprigStorageSaving is true from a change until the browser's storage holds it; a page
    // closed in between would lose it, so leaving then asks the player first. A refused write ends it
    // with one STORE: line: the game goes on from memory, and leaving no longer asks.
    sync: function() {
      if (SprigStorage.refused) return;
      if (SprigStorage.syncing) { SprigStorage.pending = true; return; }
      SprigStorage.syncing = true;
      Module['sprigStorageSaving'] = true;
      SprigStorage.write(Module['sprigStorageDir'], function(e, changed) {
        SprigStorage.syncing = false;
        if (e) {
          SprigStorage.refused = true;
          SprigStorage.pending = false;
          Module['sprigStorageSaving'] = false;
          var why = e && e.name && e.message ? e.name + ': ' + e.message : String(e);
          err('STORE: cannot save to the browser\'s storage (' + why + '); playing from memory');
          return;
        }
        if (changed && SprigStorage.channel) SprigStorage.channel.postMessage('saved');
        if (SprigStorage.pending) { SprigStorage.pending = false; SprigStorage.sync(); return; }
        Module['sprigStorageSaving'] = false;
        if (SprigStorage.pullPending) { SprigStorage.pullPending = false; SprigStorage.pull(); }
      });
    },

    // Another tab saved: its files that are newer than this tab's come into the page's file system, and
    // the engine reads its store again.
    pull: function() {
      var dir = Module['sprigStorageDir'];
      if (!dir || SprigStorage.refused) return;
      if (SprigStorage.syncing) { SprigStorage.pullPending = true; return; }
      var mount;
      try { mount = FS.lookupPath(dir).node.mount; } catch (e) { return; }
      IDBFS.getRemoteSet(mount, function(e, remote) {
        if (e) return;
        IDBFS.getLocalSet(mount, function(e, local) {
          if (e) return;
          var newer = Object.keys(remote.entries).filter(function(path) {
            var here = local.entries[path];
            return !here || remote.entries[path].timestamp.getTime() > here.timestamp.getTime();
          });
          if (!newer.length) return;
          var tx;
          try { tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readonly'); } catch (e) { return; }
          var store = tx.objectStore(IDBFS.DB_STORE_NAME), left = newer.length;
          newer.forEach(function(path) {
            IDBFS.loadRemoteEntry(store, path, function(e, entry) {
              if (!e && entry) IDBFS.storeLocalEntry(path, entry, function() {});
              if (--left > 0) return;
              // Taken in, not changed here: nothing to save back.
              SprigStorage.stamp = SprigStorage.stampOf(dir);
              SprigEvents.push({ type: SprigEvents.STORAGE_CHANGED });
            });
          });
        });
      });
    },

    // Reading the folder's stamp walks its files (a lookup and a stat each), a tenth of a millisecond
    // that every frame would pay for nothing: only a frame that wrote, truncated, made, renamed or
    // removed a file, or set its time, looks again. Every such change goes through these FS calls
    // (the C library's writes, SQLite's included, and the page's own). A device's write (the log going
    // to the console) changes no saved file.
    watchChanges: function() {
      var touch = function(name, onStream) {
        var call = FS[name];
        FS[name] = function(target) {
          if (!onStream || !target || !target.node || !FS.isChrdev(target.node.mode)) SprigStorage.touched = true;
          return call.apply(this, arguments);
        };
      };
      touch('write', true);
      touch('msync', true);
      ['truncate', 'ftruncate', 'mknod', 'rename', 'unlink', 'rmdir', 'utime', 'symlink'].forEach(function(name) {
        touch(name, false);
      });
    },

    // The folder's files by name, size and time: a change to any of them changes it.
    stampOf: function(dir) {
      var stamp = '';
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var st = FS.stat(dir + '/' + name);
        stamp += name + ':' + st.size + ':' + (+st.mtime) + ';';
      });
      return stamp;
    },

    // The folder's files that differ from the database's go to it in one transaction; `done(error,
    // changed)` is called once, when the browser has committed it or has given it up.
    write: function(dir, done) {
      var finished = false, changedAny = false;
      var end = function(e) { if (!finished) { finished = true; done(e || null, changedAny && !e); } };
      var mount;
      try { mount = FS.lookupPath(dir).node.mount; } catch (e) { end(e); return; }
      IDBFS.getLocalSet(mount, function(e, local) {
        if (e) { end(e); return; }
        IDBFS.getRemoteSet(mount, function(e, remote) {
          if (e) { end(e); return; }
          var changed = Object.keys(local.entries).filter(function(path) {
            var there = remote.entries[path];
            return !there || there.timestamp.getTime() !== local.entries[path].timestamp.getTime();
          });
          var gone = Object.keys(remote.entries).filter(function(path) { return !local.entries[path]; });
          if (!changed.length && !gone.length) { end(null); return; }
          changedAny = true;
          var tx, store, failed = null;
          try {
            tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
            store = tx.objectStore(IDBFS.DB_STORE_NAME);
          } catch (e) { end(e); return; }
          var giveUp = function(e) { failed = failed || e; try { tx.abort(); } catch (ignored) {} };
          tx.oncomplete = function() { end(null); };
          tx.onabort = function() { end(failed || tx.error || new Error('the write was given up')); };
          tx.onerror = function(ev) { failed = failed || ev.target.error; };  // the abort that follows reports it
          changed.sort().forEach(function(path) {
            IDBFS.loadLocalEntry(path, function(e, entry) {
              if (e) { giveUp(e); return; }
              try { store.put(entry, path); } catch (e) { giveUp(e); }
            });
          });
          gone.sort().reverse().forEach(function(path) {
            try { store.delete(path); } catch (e) { giveUp(e); }
          });
        });
      });
    },

    // IndexedDB writes take a moment and cannot be waited for once the page goes: while the latest
    // score is still on its way, closing or reloading the page asks first.
    listen: function() {
      if (Module['sprigStorageDir'] && typeof BroadcastChannel === 'function') {
        SprigStorage.channel = new BroadcastChannel('sprig-saves:' + Module['sprigStorageDir']);
        SprigStorage.channel.onmessage = function() { SprigStorage.pull(); };
        // Saves the page read before the program ran may have missed another tab's save since.
        if (Module['sprigSavesReadEarly']) SprigStorage.pull();
      }
      window.addEventListener('beforeunload', function(e) {
        if (!SprigStorage.syncing) return;
        e.preventDefault();
        e.returnValue = '';
      });
    },
  },

  // Called after each frame: a saved file that changed goes to the browser's storage (IndexedDB) at once.
  sprig_web_storage_flush__deps: ['$SprigStorage'],
  sprig_web_storage_flush: function() {
    var dir = Module['sprigStorageDir'];
    if (!dir || SprigStorage.refused || !SprigStorage.touched) return;
    SprigStorage.touched = false;
    var stamp;
    try { stamp = SprigStorage.stampOf(dir); } catch (e) { return; }
    if (stamp === SprigStorage.stamp) return;
    SprigStorage.stamp = stamp;
    SprigStorage.sync();
  },
});
