// Text drawn by the browser: a label's lines laid out and drawn on a 2D canvas, handed back as RGBA.
mergeInto(LibraryManager.library, {
  $SprigText: {
    textCanvas: null,
    cssFont: function(name, px) {
      var bold = /\bbold\b/i.test(name), italic = /\b(italic|oblique)\b/i.test(name);
      var family = name.replace(/\b(bold|italic|oblique|regular)\b/ig, '').replace(/\s+/g, ' ').trim();
      var families = (family ? '"' + family.replace(/"/g, '') + '", ' : '') + 'sans-serif';
      return (italic ? 'italic ' : '') + (bold ? 'bold ' : '') + px + 'px ' + families;
    },
    // Greedy line breaking inside `width`: between words, and between any two CJK characters.
    wrap: function(ctx, paragraph, width) {
      if (width <= 0 || ctx.measureText(paragraph).width <= width) return [paragraph];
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

  sprig_web_text__deps: ['$SprigText', 'malloc'],
  sprig_web_text: function(textPtr, fontPtr, px, hAlign, vAlign, boxW, boxH, ink, maxSide, widthPtr, heightPtr) {
    var text = UTF8ToString(textPtr).replace(/\r/g, '');
    var font = SprigText.cssFont(UTF8ToString(fontPtr), px);
    if (!SprigText.textCanvas) SprigText.textCanvas = document.createElement('canvas');
    var canvas = SprigText.textCanvas;
    var ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.font = font;
    var probe = ctx.measureText('Mg\u6c49');
    var ascent = Math.ceil(probe.fontBoundingBoxAscent || px * 0.8);
    var descent = Math.ceil(probe.fontBoundingBoxDescent || px * 0.25);
    var lineHeight = ascent + descent;
    var lines = [];
    text.split('\n').forEach(function(p) { lines = lines.concat(SprigText.wrap(ctx, p, boxW)); });
    var widths = lines.map(function(l) { return Math.ceil(ctx.measureText(l).width); });
    var contentW = Math.max.apply(null, widths.concat([0]));
    var contentH = lineHeight * lines.length;
    var w = boxW > 0 ? boxW : contentW, h = boxH > 0 ? boxH : contentH;
    if (w > maxSide || h > maxSide) {
      err('TEXTURE: a label of ' + w + 'x' + h + ' pixels is too large; not drawn');
      return 0;
    }
    HEAP32[widthPtr >> 2] = w;
    HEAP32[heightPtr >> 2] = h;
    var out = _malloc(Math.max(4, w * h * 4));
    if (w === 0 || h === 0) return out;
    canvas.width = w;
    canvas.height = h;
    ctx.font = font;  // resizing the canvas forgets it
    var inkR = (ink >> 16) & 255, inkG = (ink >> 8) & 255, inkB = ink & 255;
    ctx.fillStyle = 'rgb(' + inkR + ',' + inkG + ',' + inkB + ')';
    ctx.textBaseline = 'alphabetic';
    var y = vAlign === 1 ? Math.floor((h - contentH) / 2) : vAlign === 2 ? h - contentH : 0;
    for (var i = 0; i < lines.length; ++i) {
      var x = hAlign === 1 ? Math.floor((w - widths[i]) / 2) : hAlign === 2 ? w - widths[i] : 0;
      if (lines[i]) ctx.fillText(lines[i], x, y + ascent);
      y += lineHeight;
    }
    var pixels = ctx.getImageData(0, 0, w, h).data;
    // Clear pixels carry the ink too, so filtering at a glyph's edge never darkens it.
    for (var k = 0; k < pixels.length; k += 4) {
      if (pixels[k + 3] === 0) { pixels[k] = inkR; pixels[k + 1] = inkG; pixels[k + 2] = inkB; }
    }
    HEAPU8.set(pixels, out);
    return out;
  },

});
