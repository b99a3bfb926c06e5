// The saved files: the game's storage folder is IndexedDB through the page's file system (IDBFS); a change
// goes there after the frame that made it.
mergeInto(LibraryManager.library, {
  $SprigStorage__deps: ['$FS'],
  $SprigStorage: {
    stamp: '',
    syncing: false,
    pending: false,
    // Module.sprigStorageSaving is true from a change until the browser's storage holds it; a page
    // closed in between would lose it, so leaving then asks the player first.
    sync: function() {
      if (SprigStorage.syncing) { SprigStorage.pending = true; return; }
      SprigStorage.syncing = true;
      Module['sprigStorageSaving'] = true;
      FS.syncfs(false, function(e) {
        SprigStorage.syncing = false;
        if (e) err('STORE: cannot save to the browser\'s storage: ' + e);
        if (SprigStorage.pending) { SprigStorage.pending = false; SprigStorage.sync(); return; }
        Module['sprigStorageSaving'] = false;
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
    if (!dir) return;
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
