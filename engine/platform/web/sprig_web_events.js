// The page's events on their way to the engine: one queue, filled by the page's listeners and read by the
// backend once a frame. Linked with --js-library, like the other sprig_web_*.js files.
mergeInto(LibraryManager.library, {
  $SprigEvents: {
    // The engine's InputType and KeyCode numbers.
    TOUCH_DOWN: 0, TOUCH_MOVE: 1, TOUCH_UP: 2, KEY_DOWN: 3, KEY_UP: 4, TILT: 5, TEXT: 6,
    BACKGROUND: 7, FOREGROUND: 8, COMPOSING: 10,
    KEY_BACKSPACE: 7, KEY_BACK: 6, KEY_OTHER: 1000,

    queue: [],
    text: null,

    push: function(ev) { SprigEvents.queue.push(ev); },
  },

  sprig_web_next_event__deps: ['$SprigEvents', '$SprigMotion'],
  sprig_web_next_event: function(fields) {
    var ev = SprigEvents.queue.shift();
    if (!ev && SprigMotion.tilt) {
      ev = { type: SprigEvents.TILT, ax: SprigMotion.tilt.ax, ay: SprigMotion.tilt.ay, az: SprigMotion.tilt.az };
      SprigMotion.tilt = null;
      if (!SprigMotion.tiltEnabled) ev = null;
    }
    if (!ev) return -1;
    var f = fields >> 2;
    HEAPF32[f] = ev.x || 0;
    HEAPF32[f + 1] = ev.y || 0;
    HEAPF32[f + 2] = ev.ax || 0;
    HEAPF32[f + 3] = ev.ay || 0;
    HEAPF32[f + 4] = ev.az || 0;
    HEAPF32[f + 5] = ev.key || 0;
    SprigEvents.text = ev.text === undefined ? null : ev.text;
    return ev.type;
  },

  sprig_web_event_text__deps: ['$SprigEvents'],
  sprig_web_event_text: function() {
    var text = SprigEvents.text;
    SprigEvents.text = null;
    return text === null ? 0 : allocateUTF8(text);
  },
});
