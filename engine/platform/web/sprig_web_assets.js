// The page side of the asset root brought in pieces: the page's loader (Module.sprigAssets, from the
// page's boot script) knows which packed file belongs to which group and how far each group has come,
// and holds the pictures of each group the browser decoded (off the main thread) as it arrived.
// Linked with --js-library.
mergeInto(LibraryManager.library, {
  sprig_web_asset_arrival: function(path) {
    var assets = Module['sprigAssets'];
    return assets ? assets.arrival(UTF8ToString(path)) : -1;
  },

  // The size of the picture file at `path` as the page decoded it, or 0 when it holds none for it.
  sprig_web_picture_size: function(path, width, height) {
    var assets = Module['sprigAssets'];
    var bitmap = assets && assets.picture ? assets.picture(UTF8ToString(path)) : null;
    if (!bitmap) return 0;
    HEAP32[width >> 2] = bitmap.width;
    HEAP32[height >> 2] = bitmap.height;
    return 1;
  },

  // Hands the decoded picture of `path` over, once: written (with `upload`) into the WebGL texture bound
  // to TEXTURE_2D as the file's own RGBA (decoded without premultiplying or converting colours, which an
  // ImageBitmap upload keeps; an atlas the page opened is its RGBA rows as they are), then let go. 1
  // when it was written.
  sprig_web_picture_take__deps: ['$GL'],
  sprig_web_picture_take: function(path, upload) {
    var assets = Module['sprigAssets'];
    var name = UTF8ToString(path);
    var bitmap = assets && assets.picture ? assets.picture(name) : null;
    if (!bitmap) return 0;
    assets.forgetPicture(name);
    var written = 0;
    if (upload && bitmap.pixels) {  // RGBA rows: whole words, whatever the unpack alignment
      GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, bitmap.width, bitmap.height, 0, GLctx.RGBA, GLctx.UNSIGNED_BYTE, bitmap.pixels);
      written = 1;
    } else if (upload) {
      GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, bitmap);
      written = 1;
    }
    if (bitmap.close) bitmap.close();
    return written;
  },
});
