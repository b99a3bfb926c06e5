// The keyboard: each key the page sees goes to the engine as the physical key it is (the engine's RawKey
// numbers), with whether it is the system's repeat and whether the text input takes typing. What a key
// means (the steering pairs, A and D while typing, Backspace, keys held while the page is hidden) is the
// engine's KeyboardKeys rule, the same as on the desktop.
mergeInto(LibraryManager.library, {
  $SprigKeys__deps: ['$SprigEvents', '$SprigTextInput', '$SprigGesture'],
  $SprigKeys: {
    // The engine's RawKey numbers (engine/events/KeyboardKeys.h; WebPlatform.cpp pins them), by the
    // page's KeyboardEvent.code, else its .key.
    RAW: { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, KeyA: 4, KeyD: 5, Escape: 6, BrowserBack: 7,
           Backspace: 8, Enter: 9, NumpadEnter: 9 },
    RAW_OTHER: 10,

    keyEvent: function(e, down) {
      if (e.isComposing || e.keyCode === 229) return;  // the input method's own keys
      // Enter signs what the field shows, a word still being composed too.
      if (down && e.key === 'Enter') SprigTextInput.typeComposing();
      // The input has the focus only while the game wants text, or from a tap on its field until the game
      // takes that tap: typing either way.
      var typing = !!SprigTextInput.input && document.activeElement === SprigTextInput.input;
      var raw = SprigKeys.RAW[e.code];
      if (raw === undefined) raw = SprigKeys.RAW[e.key];
      if (raw === undefined) raw = SprigKeys.RAW_OTHER;
      // The page does nothing of its own with the game's keys; letters and other keys typed into the
      // text input reach it.
      var letter = raw === SprigKeys.RAW.KeyA || raw === SprigKeys.RAW.KeyD;
      if (!letter && !(typing && raw === SprigKeys.RAW_OTHER)) e.preventDefault();
      SprigEvents.push({ type: down ? SprigEvents.KEY_DOWN : SprigEvents.KEY_UP, key: raw,
                         x: down && e.repeat ? 1 : 0, y: typing ? 1 : 0 });
    },

    // The page's back gesture is the system's back key, pressed and released.
    back: function() {
      SprigEvents.push({ type: SprigEvents.KEY_DOWN, key: SprigKeys.RAW.BrowserBack });
      SprigEvents.push({ type: SprigEvents.KEY_UP, key: SprigKeys.RAW.BrowserBack });
    },

    listen: function() {
      window.addEventListener('keydown', function(e) { SprigGesture.gesture(); SprigKeys.keyEvent(e, true); });
      window.addEventListener('keyup', function(e) { SprigKeys.keyEvent(e, false); });
    },
  },
});
