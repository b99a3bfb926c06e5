// The saved files: the game's storage folder is IndexedDB through the page's file system (IDBFS); a change
// goes there after the frame that made it. The write is the page's own, not IDBFS's sync: a write the
// browser refuses (its storage full) aborts the transaction, which the sync never reports, and a page
// would wait for it for good.
mergeInto(LibraryManager.library, {
  $SprigStorage__deps: ['$FS', '$IDBFS'],
  $SprigStorage__postset: 'SprigStorage.clearErrors();',
  $SprigStorage: {
    stamp: '',
    syncing: false,
    pending: false,
    refused: false,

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
      SprigStorage.write(Module['sprigStorageDir'], function(e) {
        SprigStorage.syncing = false;
        if (e) {
          SprigStorage.refused = true;
          SprigStorage.pending = false;
          Module['sprigStorageSaving'] = false;
          var why = e && e.name && e.message ? e.name + ': ' + e.message : String(e);
          err('STORE: cannot save to the browser\'s storage (' + why + '); playing from memory');
          return;
        }
        if (SprigStorage.pending) { SprigStorage.pending = false; SprigStorage.sync(); return; }
        Module['sprigStorageSaving'] = false;
      });
    },

    // The folder's files that differ from the database's go to it in one transaction; `done(error)` is
    // called once, when the browser has committed it or has given it up.
    write: function(dir, done) {
      var finished = false;
      var end = function(e) { if (!finished) { finished = true; done(e || null); } };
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
    if (!dir || SprigStorage.refused) return;
    var stamp = '';
    try {
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var st = FS.stat(dir + '/' + name);
        stamp += name + ':' + st.size + ':' + (+st.mtime) + ';';
      });
    } catch (e) { return; }
    if (stamp === SprigStorage.stamp) return;
    SprigStorage.stamp = stamp;
    SprigStorage.sync();
  },
});
