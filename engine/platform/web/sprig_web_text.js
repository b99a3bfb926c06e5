// Text drawn by the browser: a label's lines laid out and drawn on a 2D canvas, handed back as RGBA. The
// font, its size, the box and the alignment come already read by the engine's shared TextLayout (the
// same rules as the desktop's); only the measuring and the drawing are the browser's own.
// A label that changes (the score, every few frames of a climb) should cost the frame little: the
// canvas is kept, resized only for a picture of another size (a resize clears it and resets its state),
// its font is set only when it changes, and each font's line metrics are measured once.
mergeInto(LibraryManager.library, {
  $SprigText: {
    textCanvas: null,
    textContext: null,
    contextFont: '',
    metrics: {},  // CSS font -> { ascent, descent }
    cssFont: function(family, bold, italic, px) {
      var families = (family && family !== 'sans-serif' ? '"' + family.replace(/"/g, '') + '", ' : '') + 'sans-serif';
      return (italic ? 'italic ' : '') + (bold ? 'bold ' : '') + px + 'px ' + families;
    },
    // A measured length as whole pixels, as TextLayout's wholePixels: a hundredth over is float noise.
    wholePixels: function(px) { return Math.max(1, Math.ceil(px - 0.01)); },
    setFont: function(font) {
      if (SprigText.contextFont === font) return;
      SprigText.textContext.font = font;
      SprigText.contextFont = font;
    },
    // The font's line box, from its own ascent and descent. They are the same for any text (a browser
    // reads them from the font's primary face), so a Latin probe does: one with a Chinese character
    // made the browser look for a fallback face at every new size, milliseconds each, for the same figures.
    lineMetrics: function(font, px) {
      var m = SprigText.metrics[font];
      if (m) return m;
      var probe = SprigText.textContext.measureText('Mg');
      m = { ascent: Math.ceil(probe.fontBoundingBoxAscent || px * 0.8),
            descent: Math.ceil(probe.fontBoundingBoxDescent || px * 0.25) };
      SprigText.metrics[font] = m;
      return m;
    },
    // A paragraph's lines (broken only when wider than `width`) onto `lines`, their widths onto `widths`.
    wrapInto: function(ctx, paragraph, width, lines, widths) {
      var whole = ctx.measureText(paragraph).width;
      if (width <= 0 || whole <= width) { lines.push(paragraph); widths.push(whole); return; }
      SprigText.wrap(ctx, paragraph, width).forEach(function(line) {
        lines.push(line);
        widths.push(ctx.measureText(line).width);
      });
    },
    // Greedy line breaking inside `width`: between words, and between any two CJK characters.
    wrap: function(ctx, paragraph, width) {
      var tokens = paragraph.match(/[\u2E80-\u9FFF\uAC00-\uD7AF\uF900-\uFAFF\uFF00-\uFFEF]|\s+|[^\s\u2E80-\u9FFF\uAC00-\uD7AF\uF900-\uFAFF\uFF00-\uFFEF]+/g) || [];
      var lines = [], line = '';
      for (var i = 0; i < tokens.length; ++i) {
        var token = tokens[i];
        if (line === '' && /^\s+$/.test(token)) continue;
        if (line === '' || ctx.measureText(line + token).width <= width) {
          line += token;
          if (ctx.measureText(line).width > width && Array.from(line).length > 1) {
            // One word wider than the box: broken between its characters.
            var chars = Array.from(line), part = '';
            for (var c = 0; c < chars.length; ++c) {
              if (part !== '' && ctx.measureText(part + chars[c]).width > width) { lines.push(part); part = ''; }
              part += chars[c];
            }
            line = part;
          }
          continue;
        }
        lines.push(line.replace(/\s+$/, ''));
        line = /^\s+$/.test(token) ? '' : token;
      }
      if (line !== '' || lines.length === 0) lines.push(line.replace(/\s+$/, ''));
      return lines;
    },

  },

  sprig_web_text__deps: ['$SprigText', '$SprigDigits', 'malloc'],
  sprig_web_text: function(textPtr, familyPtr, bold, italic, px, hAlign, vAlign, boxW, boxH, ink, maxSide, widthPtr, heightPtr) {
    var text = UTF8ToString(textPtr);
    var font = SprigText.cssFont(UTF8ToString(familyPtr), bold, italic, px);
    if (!SprigText.textCanvas) {
      SprigText.textCanvas = document.createElement('canvas');
      SprigText.textContext = SprigText.textCanvas.getContext('2d', { willReadFrequently: true });
    }
    var canvas = SprigText.textCanvas, ctx = SprigText.textContext;
    SprigText.setFont(font);
    var metrics = SprigText.lineMetrics(font, px);
    var ascent = metrics.ascent;
    var lineHeight = ascent + metrics.descent;
    var inkR = (ink >> 16) & 255, inkG = (ink >> 8) & 255, inkB = ink & 255;
    // A clear pixel as the program inks it (TextLayout's inkClearPixels), as RGBA in memory order: a
    // little-endian word. The digit pictures are made so; the canvas's clear pixels are inked by the
    // program, which does it in a fraction of the time a loop here takes in a label's first frames.
    var clearInk = ((inkB << 16) | (inkG << 8) | inkR) >>> 0;
    var composed = boxW <= 0 && boxH <= 0 ? SprigDigits.compose(ctx, text, font, ink, clearInk, hAlign, ascent, lineHeight) : null;
    if (composed && !SprigDigits.fontOf(font, ink).checking && composed.w <= maxSide && lineHeight <= maxSide) {
      HEAP32[widthPtr >> 2] = composed.w;
      HEAP32[heightPtr >> 2] = lineHeight;
      var picture = _malloc(composed.words.length * 4);
      HEAPU8.set(new Uint8Array(composed.words.buffer), picture);
      return picture;
    }
    var lines = [], widths = [];
    text.split('\n').forEach(function(p) { SprigText.wrapInto(ctx, p, boxW, lines, widths); });
    var contentW = Math.max.apply(null, widths.concat([0]));
    var contentH = lineHeight * lines.length;
    var w = boxW > 0 ? boxW : SprigText.wholePixels(contentW), h = boxH > 0 ? boxH : SprigText.wholePixels(contentH);
    if (w > maxSide || h > maxSide) {
      err('TEXTURE: a label of ' + w + 'x' + h + ' pixels is too large; not drawn');
      return 0;
    }
    HEAP32[widthPtr >> 2] = w;
    HEAP32[heightPtr >> 2] = h;
    var out = _malloc(Math.max(4, w * h * 4));
    if (w === 0 || h === 0) return out;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      SprigText.contextFont = '';  // resizing the canvas forgets it
      SprigText.setFont(font);
    } else {
      ctx.clearRect(0, 0, w, h);
    }
    ctx.fillStyle = 'rgb(' + inkR + ',' + inkG + ',' + inkB + ')';
    ctx.textBaseline = 'alphabetic';
    var y = vAlign === 1 ? Math.floor((h - contentH) / 2) : vAlign === 2 ? h - contentH : 0;
    for (var i = 0; i < lines.length; ++i) {
      var x = hAlign === 1 ? Math.floor((w - widths[i]) / 2) : hAlign === 2 ? w - widths[i] : 0;
      if (lines[i]) ctx.fillText(lines[i], x, y + ascent);
      y += lineHeight;
    }
    var pixels = ctx.getImageData(0, 0, w, h).data;
    if (composed) {
      var words = new Uint32Array(pixels.buffer, pixels.byteOffset, w * h);
      for (var k = 0; k < words.length; ++k) {
        if (words[k] === 0) words[k] = clearInk;
      }
      SprigDigits.compared(font, ink, composed, words);
    }
    HEAPU8.set(pixels, out);
    return out;
  },

});
