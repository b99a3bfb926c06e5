// Sound: WebAudio, started on the page's first touch or key; the packed files are decoded from the page's
// memory file system.
mergeInto(LibraryManager.library, {
  $SprigAudio__deps: ['$FS'],
  $SprigAudio: {
    audio: null,
    // What the game asked of the page's sound. The browser's AudioContext itself is made only when a
    // sound is first decoded or the player first touches (unlock), not as the title opens: making one
    // holds the page up for milliseconds, and nothing can be heard before that touch anyway.
    state: function() {
      if (!SprigAudio.audio) {
        SprigAudio.audio = { ctx: null, out: null, made: false, unlocked: false, buffers: {}, music: null, effects: {}, failed: {} };
      }
      return SprigAudio.audio;
    },
    context: function() {
      var a = SprigAudio.state();
      if (a.made) return a.ctx;
      a.made = true;
      var Ctx = window.AudioContext || window.webkitAudioContext;
      try { a.ctx = Ctx ? new Ctx() : null; } catch (e) { a.ctx = null; }
      if (!a.ctx) { err('AUDIO: the browser gives no WebAudio; running silent'); return null; }
      // Music and effects meet in a limiter before the speakers, as on the desktop (MixLimiter): a hard
      // knee at -3 dBFS and a steep ratio keep their sum under full scale (about -1 dBFS after the
      // node's own make-up gain), so many sounds at once duck together instead of clipping.
      var out = a.ctx.createDynamicsCompressor();
      out.threshold.value = -3;
      out.knee.value = 0;
      out.ratio.value = 20;
      out.attack.value = 0.002;
      out.release.value = 0.12;
      out.connect(a.ctx.destination);
      a.out = out;
      return a.ctx;
    },
    load: function(path) {
      var a = SprigAudio.state();
      if (!SprigAudio.context()) return Promise.resolve(null);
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
    running: function() {
      var a = SprigAudio.state();
      return a.ctx && a.unlocked && a.ctx.state === 'running' && document.visibilityState === 'visible';
    },
    // Called on every touch's end, click and key until the context runs: a browser lets sound start only
    // from an event that carries the player's activation (a touch's end, not its start), and a resume
    // asked at the wrong moment is refused without a word, so each later one asks again.
    unlock: function() {
      var a = SprigAudio.state();
      if (!SprigAudio.context() || a.unlocked || document.visibilityState !== 'visible') return;
      var started = function() {
        if (a.unlocked || a.ctx.state !== 'running') return;
        a.unlocked = true;
        SprigAudio.musicStart();
      };
      if (a.ctx.state === 'running') { started(); return; }
      a.ctx.resume().then(started, function() {});
    },
    suspend: function() {
      var a = SprigAudio.state();
      if (a.ctx && a.unlocked) a.ctx.suspend().catch(function() {});
    },
    resume: function() {
      var a = SprigAudio.state();
      if (a.ctx && a.unlocked) a.ctx.resume().then(function() { SprigAudio.musicStart(); }, function() {});
    },
    // Starts the music the game asked for, once sound may play; it begins where a pause left it.
    musicStart: function() {
      var a = SprigAudio.state(), m = a.music;
      if (!m || !m.playing || m.source || m.loading || !SprigAudio.running()) return;
      m.loading = true;
      SprigAudio.load(m.path).then(function(buffer) {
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

  },

  sprig_web_audio_load__deps: ['$SprigAudio'],
  sprig_web_audio_load: function(path) { SprigAudio.load(UTF8ToString(path)); },

  sprig_web_audio_music__deps: ['$SprigAudio'],
  sprig_web_audio_music: function(path, loop) {
    var a = SprigAudio.state();
    SprigAudio.musicHalt(a.music);
    a.music = { path: UTF8ToString(path), loop: !!loop, playing: true, offset: 0, source: null, loading: false };
    SprigAudio.musicStart();
  },
  sprig_web_audio_music_stop__deps: ['$SprigAudio'],
  sprig_web_audio_music_stop: function() {
    var a = SprigAudio.state();
    SprigAudio.musicHalt(a.music);
    a.music = null;
  },
  sprig_web_audio_music_pause__deps: ['$SprigAudio'],
  sprig_web_audio_music_pause: function() {
    var a = SprigAudio.state(), m = a.music;
    if (!m) return;
    if (m.source) m.offset = a.ctx.currentTime - m.startedAt;
    m.playing = false;
    SprigAudio.musicHalt(m);
  },
  sprig_web_audio_music_resume__deps: ['$SprigAudio'],
  sprig_web_audio_music_resume: function() {
    var m = SprigAudio.state().music;
    if (!m) return;
    m.playing = true;
    SprigAudio.musicStart();
  },

  sprig_web_audio_effect__deps: ['$SprigAudio'],
  sprig_web_audio_effect: function(id, path, loop, pitch, pan, gain) {
    // Effects asked for before the browser lets sound start are not heard later.
    if (!SprigAudio.running()) return;
    var a = SprigAudio.state(), asked = performance.now();
    SprigAudio.load(UTF8ToString(path)).then(function(buffer) {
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
  sprig_web_audio_effect_stop__deps: ['$SprigAudio'],
  sprig_web_audio_effect_stop: function(id) {
    var a = SprigAudio.state(), src = a.effects[id];
    if (!src) return;
    delete a.effects[id];
    try { src.stop(); } catch (e) {}
  },
  sprig_web_audio_effects_stop__deps: ['$SprigAudio'],
  sprig_web_audio_effects_stop: function() {
    var a = SprigAudio.state();
    Object.keys(a.effects).forEach(function(id) { try { a.effects[id].stop(); } catch (e) {} });
    a.effects = {};
  },

});
