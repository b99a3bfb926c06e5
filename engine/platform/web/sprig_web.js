// The page side of the browser backend: the canvas's input, the motion sensor, visibility, the back
// gesture, text drawn by the browser, WebAudio and the saved files' flush. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $SprigWeb__deps: ['$FS'],
  $SprigWeb: {
    // The engine's InputType and KeyCode numbers.
    TOUCH_DOWN: 0, TOUCH_MOVE: 1, TOUCH_UP: 2, KEY_DOWN: 3, KEY_UP: 4, TILT: 5, TEXT: 6,
    BACKGROUND: 7, FOREGROUND: 8,
    KEYS: { Escape: 6, Enter: 35, NumpadEnter: 35, ArrowLeft: 26, ArrowRight: 27, ArrowUp: 28, ArrowDown: 29,
            BrowserBack: 6 },
    KEY_BACKSPACE: 7, KEY_BACK: 6, KEY_OTHER: 1000,
    STANDARD_GRAVITY: 9.80665,

    queue: [],
    text: null,
    pointer: null,        // {id, x, y} of the one followed touch
    tilt: null,           // the latest sensor reading, not yet delivered
    tiltEnabled: true,
    sensorSeen: false,
    textWanted: false,
    input: null,
    firstGestureDone: false,
    wakeLock: null,
    wakeLockPending: false,

    push: function(ev) { SprigWeb.queue.push(ev); },

    canvasPoint: function(e) {
      var r = Module['canvas'].getBoundingClientRect();
      return { x: (e.clientX - r.left) / Math.max(1, r.width), y: (e.clientY - r.top) / Math.max(1, r.height) };
    },

    // Browsers start sound and the motion sensor only from a touch or a key.
    gesture: function() {
      SprigWeb.audioUnlock();
      if (SprigWeb.textWanted && SprigWeb.input && document.activeElement !== SprigWeb.input) SprigWeb.input.focus();
      if (SprigWeb.firstGestureDone) return;
      SprigWeb.firstGestureDone = true;
      if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
        DeviceMotionEvent.requestPermission().then(function(answer) {
          if (answer !== 'granted') err('INPUT: the browser gives no motion sensor (' + answer + '); steer with the arrow keys');
        }, function(e) { err('INPUT: no motion sensor: ' + e); });
      }
      SprigWeb.updateWakeLock();
    },

    // iOS reports the sensor's axes with the opposite sign to Android's.
    sensorSign: function() {
      var ua = navigator.userAgent || '';
      var ios = /iPad|iPhone|iPod/.test(ua) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
      return ios ? 1 : -1;
    },

    setBackground: function(hidden) {
      if (hidden && SprigWeb.pointer) {
        // A touch cannot stay down while the game is away.
        SprigWeb.push({ type: SprigWeb.TOUCH_UP, x: SprigWeb.pointer.x, y: SprigWeb.pointer.y });
        SprigWeb.pointer = null;
      }
      // Keys released while the page is hidden never report it; none counts as held.
      if (hidden) SprigWeb.releaseSteering();
      SprigWeb.push({ type: hidden ? SprigWeb.BACKGROUND : SprigWeb.FOREGROUND });
      if (hidden) SprigWeb.audioSuspend(); else SprigWeb.audioResume();
      SprigWeb.updateWakeLock();
    },

    // The screen stays on while the game reads the tilt (a run, the tutorial): a player who only tilts
    // never touches the screen.
    updateWakeLock: function() {
      var wanted = SprigWeb.tiltEnabled && document.visibilityState === 'visible';
      if (!navigator.wakeLock) return;
      if (wanted && !SprigWeb.wakeLock && !SprigWeb.wakeLockPending) {
        SprigWeb.wakeLockPending = true;
        navigator.wakeLock.request('screen').then(function(lock) {
          SprigWeb.wakeLockPending = false;
          SprigWeb.wakeLock = lock;
          lock.addEventListener('release', function() { if (SprigWeb.wakeLock === lock) SprigWeb.wakeLock = null; });
          if (!(SprigWeb.tiltEnabled && document.visibilityState === 'visible')) SprigWeb.updateWakeLock();
        }, function() { SprigWeb.wakeLockPending = false; });
      } else if (!wanted && SprigWeb.wakeLock) {
        var lock = SprigWeb.wakeLock;
        SprigWeb.wakeLock = null;
        lock.release().catch(function() {});
      }
    },

    makeTextInput: function() {
      var input = document.createElement('input');
      input.type = 'text';
      input.id = 'sprig-text-input';
      input.autocomplete = 'off';
      input.setAttribute('autocapitalize', 'off');
      input.setAttribute('autocorrect', 'off');
      input.spellcheck = false;
      input.setAttribute('aria-label', 'Name');
      // On the page but out of sight; 16px keeps phones from zooming in when it takes the focus.
      input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                            'font-size:16px;background:transparent;color:transparent;caret-color:transparent;';
      var composing = false;
      var commit = function() {
        if (input.value) SprigWeb.push({ type: SprigWeb.TEXT, text: input.value });
        input.value = '';
      };
      input.addEventListener('compositionstart', function() { composing = true; });
      input.addEventListener('compositionend', function() { composing = false; commit(); });
      input.addEventListener('input', function(e) { if (!composing && !e.isComposing) commit(); });
      input.addEventListener('blur', function() {
        // A keyboard closed by the phone comes back on the next tap while the game still wants text.
        composing = false;
        commit();
      });
      document.body.appendChild(input);
      return input;
    },

    // Left/Right and A/D steer, A and D unless they are being typed into the text input. Each pair is one
    // engine key, down while either is held.
    steering: { arrowLeft: false, letterLeft: false, arrowRight: false, letterRight: false },
    steer: function(name, down, other, code) {
      var held = SprigWeb.steering, before = held[name] || held[other];
      held[name] = down;
      if ((held[name] || held[other]) === before) return;  // a repeat, or the other key of the pair still holds it
      SprigWeb.push({ type: down ? SprigWeb.KEY_DOWN : SprigWeb.KEY_UP, key: code });
    },
    releaseSteering: function() {
      SprigWeb.steer('arrowLeft', false, 'letterLeft', SprigWeb.KEYS.ArrowLeft);
      SprigWeb.steer('letterLeft', false, 'arrowLeft', SprigWeb.KEYS.ArrowLeft);
      SprigWeb.steer('arrowRight', false, 'letterRight', SprigWeb.KEYS.ArrowRight);
      SprigWeb.steer('letterRight', false, 'arrowRight', SprigWeb.KEYS.ArrowRight);
    },

    keyEvent: function(e, down) {
      if (e.isComposing || e.keyCode === 229) return;  // the input method's own keys
      var typing = SprigWeb.textWanted && document.activeElement === SprigWeb.input;
      var held = SprigWeb.steering, left = SprigWeb.KEYS.ArrowLeft, right = SprigWeb.KEYS.ArrowRight;
      if (e.code === 'ArrowLeft') { e.preventDefault(); SprigWeb.steer('arrowLeft', down, 'letterLeft', left); return; }
      if (e.code === 'ArrowRight') { e.preventDefault(); SprigWeb.steer('arrowRight', down, 'letterRight', right); return; }
      if (e.code === 'KeyA' && (held.letterLeft || (down && !typing))) { SprigWeb.steer('letterLeft', down, 'arrowLeft', left); return; }
      if (e.code === 'KeyD' && (held.letterRight || (down && !typing))) { SprigWeb.steer('letterRight', down, 'arrowRight', right); return; }
      var code = SprigWeb.KEYS[e.code] !== undefined ? SprigWeb.KEYS[e.code] : SprigWeb.KEYS[e.key];
      // Backspace is the back key, except while the text input takes typing: then it erases.
      if (e.key === 'Backspace') code = typing ? SprigWeb.KEY_BACKSPACE : SprigWeb.KEY_BACK;
      if (code === undefined) code = SprigWeb.KEY_OTHER;
      if (code !== SprigWeb.KEY_OTHER || !typing) e.preventDefault();
      if (down && e.repeat) return;
      SprigWeb.push({ type: down ? SprigWeb.KEY_DOWN : SprigWeb.KEY_UP, key: code });
    },

    listen: function() {
      var canvas = Module['canvas'];
      SprigWeb.input = SprigWeb.makeTextInput();
      canvas.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        SprigWeb.gesture();
        if (SprigWeb.pointer || (e.pointerType === 'mouse' && e.button !== 0)) return;
        var p = SprigWeb.canvasPoint(e);
        SprigWeb.pointer = { id: e.pointerId, x: p.x, y: p.y };
        try { canvas.setPointerCapture(e.pointerId); } catch (ignored) {}
        SprigWeb.push({ type: SprigWeb.TOUCH_DOWN, x: p.x, y: p.y });
      });
      canvas.addEventListener('pointermove', function(e) {
        if (!SprigWeb.pointer || SprigWeb.pointer.id !== e.pointerId) return;
        var p = SprigWeb.canvasPoint(e);
        SprigWeb.pointer.x = p.x;
        SprigWeb.pointer.y = p.y;
        SprigWeb.push({ type: SprigWeb.TOUCH_MOVE, x: p.x, y: p.y });
      });
      var up = function(e) {
        if (!SprigWeb.pointer || SprigWeb.pointer.id !== e.pointerId) return;
        var p = e.type === 'pointercancel' ? SprigWeb.pointer : SprigWeb.canvasPoint(e);
        SprigWeb.pointer = null;
        SprigWeb.push({ type: SprigWeb.TOUCH_UP, x: p.x, y: p.y });
        // The phone opens its keyboard only for a focus given during a touch.
        if (SprigWeb.textWanted) SprigWeb.input.focus();
      };
      canvas.addEventListener('pointerup', up);
      canvas.addEventListener('pointercancel', up);
      window.addEventListener('keydown', function(e) { SprigWeb.gesture(); SprigWeb.keyEvent(e, true); });
      window.addEventListener('keyup', function(e) { SprigWeb.keyEvent(e, false); });
      window.addEventListener('devicemotion', function(e) {
        var g = e.accelerationIncludingGravity;
        if (!g || g.x === null || g.x === undefined) return;
        SprigWeb.sensorSeen = true;
        var k = SprigWeb.sensorSign() / SprigWeb.STANDARD_GRAVITY;
        SprigWeb.tilt = { ax: k * g.x, ay: k * (g.y || 0), az: k * (g.z || 0) };
      });
      document.addEventListener('visibilitychange', function() {
        SprigWeb.setBackground(document.visibilityState !== 'visible');
      });
      // IndexedDB writes take a moment and cannot be waited for once the page goes: while the latest
      // score is still on its way, closing or reloading the page asks first.
      window.addEventListener('beforeunload', function(e) {
        if (!SprigWeb.storageSyncing) return;
        e.preventDefault();
        e.returnValue = '';
      });
      // The back gesture goes back one entry of the page's own history: the game's back key instead.
      history.pushState({ sprig: 'back' }, '');
      window.addEventListener('popstate', function() {
        SprigWeb.push({ type: SprigWeb.KEY_DOWN, key: SprigWeb.KEY_BACK });
        SprigWeb.push({ type: SprigWeb.KEY_UP, key: SprigWeb.KEY_BACK });
        history.pushState({ sprig: 'back' }, '');
      });
      // Nothing under a finger scrolls, zooms, selects or opens a menu.
      var stop = function(e) { e.preventDefault(); };
      document.addEventListener('contextmenu', stop);
      document.addEventListener('selectstart', function(e) { if (e.target !== SprigWeb.input) e.preventDefault(); });
      document.addEventListener('touchmove', stop, { passive: false });
      document.addEventListener('gesturestart', stop);
      document.addEventListener('dblclick', stop);
    },

    // ---- text ----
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

    // ---- sound ----
    audio: null,
    audioState: function() {
      if (SprigWeb.audio) return SprigWeb.audio;
      var Ctx = window.AudioContext || window.webkitAudioContext;
      var ctx = null;
      try { ctx = Ctx ? new Ctx() : null; } catch (e) { ctx = null; }
      if (!ctx) err('AUDIO: the browser gives no WebAudio; running silent');
      // Music and effects meet in a limiter before the speakers, as on the desktop (MixLimiter): a hard
      // knee at -3 dBFS and a steep ratio keep their sum under full scale (about -1 dBFS after the
      // node's own make-up gain), so many sounds at once duck together instead of clipping.
      var out = null;
      if (ctx) {
        out = ctx.createDynamicsCompressor();
        out.threshold.value = -3;
        out.knee.value = 0;
        out.ratio.value = 20;
        out.attack.value = 0.002;
        out.release.value = 0.12;
        out.connect(ctx.destination);
      }
      SprigWeb.audio = { ctx: ctx, out: out, unlocked: false, buffers: {}, music: null, effects: {}, failed: {} };
      return SprigWeb.audio;
    },
    audioLoad: function(path) {
      var a = SprigWeb.audioState();
      if (!a.ctx) return Promise.resolve(null);
      if (a.buffers[path]) return a.buffers[path];
      var fail = function(reason) {
        if (!a.failed[path]) { a.failed[path] = true; err('AUDIO: cannot load ' + path + ': ' + reason); }
        return null;
      };
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { return (a.buffers[path] = Promise.resolve(fail('no such file'))); }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      a.buffers[path] = new Promise(function(resolve) {
        a.ctx.decodeAudioData(copy, resolve, function(e) { resolve(fail(e && e.message ? e.message : 'cannot decode')); });
      });
      return a.buffers[path];
    },
    audioRunning: function() {
      var a = SprigWeb.audioState();
      return a.ctx && a.unlocked && a.ctx.state === 'running' && document.visibilityState === 'visible';
    },
    audioUnlock: function() {
      var a = SprigWeb.audioState();
      if (!a.ctx || a.unlocked) return;
      a.unlocked = true;
      a.ctx.resume().then(function() { SprigWeb.musicStart(); }, function() {});
    },
    audioSuspend: function() {
      var a = SprigWeb.audioState();
      if (a.ctx && a.unlocked) a.ctx.suspend().catch(function() {});
    },
    audioResume: function() {
      var a = SprigWeb.audioState();
      if (a.ctx && a.unlocked) a.ctx.resume().then(function() { SprigWeb.musicStart(); }, function() {});
    },
    // Starts the music the game asked for, once sound may play; it begins where a pause left it.
    musicStart: function() {
      var a = SprigWeb.audioState(), m = a.music;
      if (!m || !m.playing || m.source || m.loading || !SprigWeb.audioRunning()) return;
      m.loading = true;
      SprigWeb.audioLoad(m.path).then(function(buffer) {
        m.loading = false;
        if (!buffer || a.music !== m || !m.playing || m.source) return;
        var src = a.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = m.loop;
        src.connect(a.out);
        var offset = buffer.duration > 0 ? m.offset % buffer.duration : 0;
        src.start(0, offset);
        m.startedAt = a.ctx.currentTime - offset;
        m.source = src;
        src.onended = function() { if (m.source === src && !m.loop) { m.source = null; m.offset = 0; } };
      });
    },
    musicHalt: function(m) {
      if (!m || !m.source) return;
      var src = m.source;
      m.source = null;
      try { src.stop(); } catch (e) {}
    },

    // ---- saved files ----
    storageStamp: '',
    storageSyncing: false,
    storagePending: false,
    // Module.sprigStorageSaving is true from a change until the browser's storage holds it; a page
    // closed in between would lose it, so leaving then asks the player first.
    storageSync: function() {
      if (SprigWeb.storageSyncing) { SprigWeb.storagePending = true; return; }
      SprigWeb.storageSyncing = true;
      Module['sprigStorageSaving'] = true;
      FS.syncfs(false, function(e) {
        SprigWeb.storageSyncing = false;
        if (e) err('STORE: cannot save to the browser\'s storage: ' + e);
        if (SprigWeb.storagePending) { SprigWeb.storagePending = false; SprigWeb.storageSync(); return; }
        Module['sprigStorageSaving'] = false;
      });
    },
  },

  sprig_web_listen__deps: ['$SprigWeb'],
  sprig_web_listen: function(scripted) {
    if (!scripted) SprigWeb.listen();
  },

  sprig_web_next_event__deps: ['$SprigWeb'],
  sprig_web_next_event: function(fields) {
    var ev = SprigWeb.queue.shift();
    if (!ev && SprigWeb.tilt) {
      ev = { type: SprigWeb.TILT, ax: SprigWeb.tilt.ax, ay: SprigWeb.tilt.ay, az: SprigWeb.tilt.az };
      SprigWeb.tilt = null;
      if (!SprigWeb.tiltEnabled) ev = null;
    }
    if (!ev) return -1;
    var f = fields >> 2;
    HEAPF32[f] = ev.x || 0;
    HEAPF32[f + 1] = ev.y || 0;
    HEAPF32[f + 2] = ev.ax || 0;
    HEAPF32[f + 3] = ev.ay || 0;
    HEAPF32[f + 4] = ev.az || 0;
    HEAPF32[f + 5] = ev.key || 0;
    SprigWeb.text = ev.text === undefined ? null : ev.text;
    return ev.type;
  },

  sprig_web_event_text__deps: ['$SprigWeb'],
  sprig_web_event_text: function() {
    var text = SprigWeb.text;
    SprigWeb.text = null;
    return text === null ? 0 : allocateUTF8(text);
  },

  sprig_web_set_text_input__deps: ['$SprigWeb'],
  sprig_web_set_text_input: function(active) {
    SprigWeb.textWanted = !!active;
    if (!SprigWeb.input) return;
    if (active) SprigWeb.input.focus(); else SprigWeb.input.blur();
  },

  sprig_web_set_tilt_enabled__deps: ['$SprigWeb'],
  sprig_web_set_tilt_enabled: function(enabled) {
    SprigWeb.tiltEnabled = !!enabled;
    if (!enabled) SprigWeb.tilt = null;
    if (SprigWeb.input) SprigWeb.updateWakeLock();
  },

  sprig_web_has_motion_sensor__deps: ['$SprigWeb'],
  sprig_web_has_motion_sensor: function() {
    if (SprigWeb.sensorSeen) return 1;
    // A phone or tablet's browser: its sensor reports once it is asked (or allowed) to.
    return typeof DeviceMotionEvent !== 'undefined' && navigator.maxTouchPoints > 0 &&
           window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
  },

  sprig_web_language: function() {
    var tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    var m = /^([a-zA-Z]{2})(?:[-_]|$)/.exec(tag);
    return allocateUTF8(m ? m[1].toLowerCase() : 'en');
  },

  sprig_web_open_url: function(url) {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    return w || /^mailto:/.test(UTF8ToString(url)) ? 1 : 0;
  },

  sprig_web_page_hidden: function() {
    return document.visibilityState === 'hidden' ? 1 : 0;
  },

  sprig_web_frame_drawn: function() {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },

  sprig_web_text__deps: ['$SprigWeb', 'malloc'],
  sprig_web_text: function(textPtr, fontPtr, px, hAlign, vAlign, boxW, boxH, ink, maxSide, widthPtr, heightPtr) {
    var text = UTF8ToString(textPtr).replace(/\r/g, '');
    var font = SprigWeb.cssFont(UTF8ToString(fontPtr), px);
    if (!SprigWeb.textCanvas) SprigWeb.textCanvas = document.createElement('canvas');
    var canvas = SprigWeb.textCanvas;
    var ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.font = font;
    var probe = ctx.measureText('Mg\u6c49');
    var ascent = Math.ceil(probe.fontBoundingBoxAscent || px * 0.8);
    var descent = Math.ceil(probe.fontBoundingBoxDescent || px * 0.25);
    var lineHeight = ascent + descent;
    var lines = [];
    text.split('\n').forEach(function(p) { lines = lines.concat(SprigWeb.wrap(ctx, p, boxW)); });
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

  sprig_web_audio_load__deps: ['$SprigWeb'],
  sprig_web_audio_load: function(path) { SprigWeb.audioLoad(UTF8ToString(path)); },

  sprig_web_audio_music__deps: ['$SprigWeb'],
  sprig_web_audio_music: function(path, loop) {
    var a = SprigWeb.audioState();
    SprigWeb.musicHalt(a.music);
    a.music = { path: UTF8ToString(path), loop: !!loop, playing: true, offset: 0, source: null, loading: false };
    SprigWeb.musicStart();
  },
  sprig_web_audio_music_stop__deps: ['$SprigWeb'],
  sprig_web_audio_music_stop: function() {
    var a = SprigWeb.audioState();
    SprigWeb.musicHalt(a.music);
    a.music = null;
  },
  sprig_web_audio_music_pause__deps: ['$SprigWeb'],
  sprig_web_audio_music_pause: function() {
    var a = SprigWeb.audioState(), m = a.music;
    if (!m) return;
    if (m.source) m.offset = a.ctx.currentTime - m.startedAt;
    m.playing = false;
    SprigWeb.musicHalt(m);
  },
  sprig_web_audio_music_resume__deps: ['$SprigWeb'],
  sprig_web_audio_music_resume: function() {
    var m = SprigWeb.audioState().music;
    if (!m) return;
    m.playing = true;
    SprigWeb.musicStart();
  },

  sprig_web_audio_effect__deps: ['$SprigWeb'],
  sprig_web_audio_effect: function(id, path, loop, pitch, pan, gain) {
    // Effects asked for before the browser lets sound start are not heard later.
    if (!SprigWeb.audioRunning()) return;
    var a = SprigWeb.audioState(), asked = performance.now();
    SprigWeb.audioLoad(UTF8ToString(path)).then(function(buffer) {
      if (!buffer || performance.now() - asked > 250) return;  // decoded too late to still belong to its moment
      var src = a.ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = !!loop;
      src.playbackRate.value = pitch > 0 ? pitch : 1;
      var node = src;
      if (a.ctx.createStereoPanner && pan !== 0) {
        var panner = a.ctx.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        node.connect(panner);
        node = panner;
      }
      var volume = a.ctx.createGain();
      volume.gain.value = Math.max(0, Math.min(1, gain));
      node.connect(volume);
      volume.connect(a.out);
      a.effects[id] = src;
      src.onended = function() { if (a.effects[id] === src) delete a.effects[id]; };
      src.start();
    });
  },
  sprig_web_audio_effect_stop__deps: ['$SprigWeb'],
  sprig_web_audio_effect_stop: function(id) {
    var a = SprigWeb.audioState(), src = a.effects[id];
    if (!src) return;
    delete a.effects[id];
    try { src.stop(); } catch (e) {}
  },
  sprig_web_audio_effects_stop__deps: ['$SprigWeb'],
  sprig_web_audio_effects_stop: function() {
    var a = SprigWeb.audioState();
    Object.keys(a.effects).forEach(function(id) { try { a.effects[id].stop(); } catch (e) {} });
    a.effects = {};
  },

  // Called after each frame: a saved file that changed goes to the browser's storage (IndexedDB) at once.
  sprig_web_storage_flush__deps: ['$SprigWeb'],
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
    if (stamp === SprigWeb.storageStamp) return;
    SprigWeb.storageStamp = stamp;
    SprigWeb.storageSync();
  },
});
