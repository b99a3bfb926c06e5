// A label of digits put together from pictures of its digits, drawn once, instead of a canvas drawing
// and reading back the whole label: the score changes every few frames of a climb, and each drawing
// and read-back costs a frame a few tenths of a millisecond.
//
// The picture is the one the canvas draws. A digit is drawn at the fraction of a pixel its pen position
// has in the label (a digit at x = 10.17 is kept as "that digit at .17"), so the browser's rounding and
// its sub-pixel positions come out the same; digits whose ink would touch, or a pair the font kerns,
// leave the label to the canvas. A font's first digit labels are drawn both ways and compared, and a
// font whose digits do not come out the same is never put together again.
mergeInto(LibraryManager.library, {
  $SprigDigits: {
    fonts: {},          // font and ink -> what is known of its digits
    fontCount: 0,
    MAX_FONTS: 32,
    MAX_PICTURES: 400,  // digit pictures kept per font and ink
    CHECKS: 4,          // labels drawn both ways before the pictures are trusted
    SEEN_BEFORE: 2,     // a font's first labels go to the canvas: a label shown once gains nothing
    canvas: null,
    context: null,

    fontOf: function(font, ink) {
      var key = font + '|' + ink;
      var f = SprigDigits.fonts[key];
      if (f) return f;
      if (SprigDigits.fontCount >= SprigDigits.MAX_FONTS) return null;
      ++SprigDigits.fontCount;
      f = SprigDigits.fonts[key] = { font: font, ink: ink, seen: 0, checked: 0, same: true, advance: {}, pair: {},
                                     pictures: {}, pictureCount: 0 };
      return f;
    },

    // The label `text` in `font` (set on `ctx`) without a box, aligned `hAlign` as the canvas would place
    // it, `h` pixels high with its baseline at `ascent`, as a picture { w, words } (RGBA words, clear
    // pixels `clearInk`), or null when the canvas should draw it. The font's `checking` then says whether
    // the caller must draw it too and report with `compared`.
    compose: function(ctx, text, font, ink, clearInk, hAlign, ascent, h) {
      if (!/^[0-9]{1,16}$/.test(text)) return null;
      var f = SprigDigits.fontOf(font, ink);
      if (!f || !f.same) return null;
      if (f.seen < SprigDigits.SEEN_BEFORE) { ++f.seen; return null; }
      if (!f.prepared) SprigDigits.prepare(ctx, f, ascent, h, clearInk);
      var pens = [], pen = 0;
      for (var i = 0; i < text.length; ++i) {
        var c = text[i];
        if (f.advance[c] === undefined) f.advance[c] = ctx.measureText(c).width;
        if (i > 0) {
          var pair = text[i - 1] + c;
          if (f.pair[pair] === undefined) {
            f.pair[pair] = Math.abs(ctx.measureText(pair).width - f.advance[text[i - 1]] - f.advance[c]) < 1e-3;
          }
          if (!f.pair[pair]) return null;
        }
        pens.push(pen);
        pen += f.advance[c];
      }
      var w = Math.max(1, Math.ceil(pen - 0.01));
      // Where the canvas starts the line in a picture as wide as the text (whole pixels wide).
      var start = hAlign === 1 ? Math.floor((w - pen) / 2) : hAlign === 2 ? w - pen : 0;
      for (var s = 0; s < pens.length; ++s) pens[s] += start;
      if (!SprigDigits.draw(f, text, pens, ascent, h, clearInk)) return null;
      // A picture's clear pixels are already `clearInk` and the digits' ink never shares a column, so
      // each digit's columns of ink go in whole rows.
      var words = new Uint32Array(w * h);
      words.fill(clearInk);
      var inkEnd = -Infinity;
      for (var g = 0; g < text.length; ++g) {
        var whole = Math.floor(pens[g]);
        var p = f.pictures[text[g] + '@' + (pens[g] - whole)];
        if (p.first < 0) continue;  // no ink
        var left = whole - p.pad;  // the label's column of the picture's first
        if (left + p.first <= inkEnd) return null;  // touching ink blends: the canvas draws it
        inkEnd = left + p.last;
        var from = Math.max(p.first, -left), to = Math.min(p.last + 1, w - left);
        if (from >= to) continue;
        var cells = p.words, cellW = p.w;
        for (var y = 0; y < h; ++y) words.set(cells.subarray(y * cellW + from, y * cellW + to), y * w + left + from);
      }
      f.checking = f.checked < SprigDigits.CHECKS;
      return { w: w, words: words };
    },

    // What a font's labels of digits will need, at once in one frame rather than a piece in each of the
    // next hundred (each measure or drawing in a frame of its own costs it a tenth of a millisecond):
    // every digit's advance, whether the font kerns any pair, and, when its digits are all as wide
    // (as a score's digits usually are), each digit at the pens of a left-aligned label's first eight.
    prepare: function(ctx, f, ascent, h, clearInk) {
      f.prepared = true;
      var digits = '0123456789', i, j;
      for (i = 0; i < 10; ++i) f.advance[digits[i]] = ctx.measureText(digits[i]).width;
      for (i = 0; i < 10; ++i) {
        for (j = 0; j < 10; ++j) {
          var pair = digits[i] + digits[j];
          f.pair[pair] = Math.abs(ctx.measureText(pair).width - f.advance[digits[i]] - f.advance[digits[j]]) < 1e-3;
        }
      }
      var advance = f.advance['0'];
      for (i = 1; i < 10; ++i) if (Math.abs(f.advance[digits[i]] - advance) >= 1e-3) return;
      var text = '', pens = [];
      for (i = 0; i < 8; ++i) {
        for (j = 0; j < 10; ++j) { text += digits[j]; pens.push(i * advance); }
      }
      SprigDigits.draw(f, text, pens, ascent, h, clearInk);
    },

    // The canvas drew `words` too: a difference ends putting this font's digits together.
    compared: function(font, ink, composed, words) {
      var f = SprigDigits.fonts[font + '|' + ink];
      var same = composed.words.length === words.length;
      for (var k = 0; same && k < words.length; ++k) same = composed.words[k] === words[k];
      ++f.checked;
      if (!same) f.same = false;
    },

    // Draws the digits of `text` at their pens' fractions that are not kept yet, in one pass of the
    // canvas. False when the font has as many pictures as it may keep.
    draw: function(f, text, pens, ascent, h, clearInk) {
      var missing = [], keys = {};
      for (var i = 0; i < text.length; ++i) {
        var frac = pens[i] - Math.floor(pens[i]);
        var key = text[i] + '@' + frac;
        if (!f.pictures[key] && !keys[key]) { keys[key] = true; missing.push({ c: text[i], frac: frac, key: key }); }
      }
      if (!missing.length) return true;
      if (f.pictureCount + missing.length > SprigDigits.MAX_PICTURES) return false;
      // Each picture has room around the digit for ink beyond its advance (a slanted or wide face).
      var pad = Math.ceil(h / 2);
      var cellW = 0;
      missing.forEach(function(m) { cellW = Math.max(cellW, Math.ceil(f.advance[m.c]) + 1 + 2 * pad); });
      if (!SprigDigits.canvas) {
        SprigDigits.canvas = document.createElement('canvas');
        SprigDigits.context = SprigDigits.canvas.getContext('2d', { willReadFrequently: true });
      }
      var canvas = SprigDigits.canvas, ctx = SprigDigits.context;
      canvas.width = cellW * missing.length;
      canvas.height = h;
      ctx.font = f.font;
      ctx.fillStyle = 'rgb(' + ((f.ink >> 16) & 255) + ',' + ((f.ink >> 8) & 255) + ',' + (f.ink & 255) + ')';
      ctx.textBaseline = 'alphabetic';
      missing.forEach(function(m, j) { ctx.fillText(m.c, j * cellW + pad + m.frac, ascent); });
      var all = ctx.getImageData(0, 0, canvas.width, h).data;
      var strip = new Uint32Array(all.buffer, all.byteOffset, canvas.width * h);
      missing.forEach(function(m, j) {
        var words = new Uint32Array(cellW * h), first = -1, last = -1;
        for (var y = 0; y < h; ++y) {
          for (var x = 0; x < cellW; ++x) {
            var word = strip[y * canvas.width + j * cellW + x];
            if (word >>> 24) {
              if (first < 0 || x < first) first = x;
              if (x > last) last = x;
            } else {
              word = clearInk;
            }
            words[y * cellW + x] = word;
          }
        }
        f.pictures[m.key] = { w: cellW, pad: pad, words: words, first: first, last: last };
        ++f.pictureCount;
      });
      return true;
    },
  },
});
