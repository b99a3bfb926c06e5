// The page side of the asset root brought in pieces: the page's loader (Module.sprigAssets, from the
// page's boot script) knows which packed file belongs to which group and how far each group has come.
// Linked with --js-library.
mergeInto(LibraryManager.library, {
  sprig_web_asset_arrival: function(path) {
    var assets = Module['sprigAssets'];
    return assets ? assets.arrival(UTF8ToString(path)) : -1;
  },
});
