// The keyboard: the page's keys as the engine's key events, with the steering pairs held as one key.
mergeInto(LibraryManager.library, {
  $SprigKeys__deps: ['$SprigEvents', '$SprigTextInput', '$SprigGesture'],
  $SprigKeys: {
    KEYS: { Escape: 6, Enter: 35, NumpadEnter: 35, ArrowLeft: 26, ArrowRight: 27, ArrowUp: 28, ArrowDown: 29,
            BrowserBack: 6 },

    // Left/Right and A/D steer, A and D unless they are being typed into the text input. Each pair is one
    // engine key, down while either is held.
    steering: { arrowLeft: false, letterLeft: false, arrowRight: false, letterRight: false },
    steer: function(name, down, other, code) {
      var held = SprigKeys.steering, before = held[name] || held[other];
      held[name] = down;
      if ((held[name] || held[other]) === before) return;  // a repeat, or the other key of the pair still holds it
      SprigEvents.push({ type: down ? SprigEvents.KEY_DOWN : SprigEvents.KEY_UP, key: code });
    },
    releaseSteering: function() {
      SprigKeys.steer('arrowLeft', false, 'letterLeft', SprigKeys.KEYS.ArrowLeft);
      SprigKeys.steer('letterLeft', false, 'arrowLeft', SprigKeys.KEYS.ArrowLeft);
      SprigKeys.steer('arrowRight', false, 'letterRight', SprigKeys.KEYS.ArrowRight);
      SprigKeys.steer('letterRight', false, 'arrowRight', SprigKeys.KEYS.ArrowRight);
    },

    keyEvent: function(e, down) {
      if (e.isComposing || e.keyCode === 229) return;  // the input method's own keys
      // Enter signs what the field shows, a word still being composed too.
      if (down && e.key === 'Enter') SprigTextInput.typeComposing();
      // The field holds the focus only while the game wants text, or from the tap on it until the game's
      // next frames take that tap: keys pressed in between are typing too, not lost.
      var typing = document.activeElement === SprigTextInput.input;
      var held = SprigKeys.steering, left = SprigKeys.KEYS.ArrowLeft, right = SprigKeys.KEYS.ArrowRight;
      if (e.code === 'ArrowLeft') { e.preventDefault(); SprigKeys.steer('arrowLeft', down, 'letterLeft', left); return; }
      if (e.code === 'ArrowRight') { e.preventDefault(); SprigKeys.steer('arrowRight', down, 'letterRight', right); return; }
      if (e.code === 'KeyA' && (held.letterLeft || (down && !typing))) { SprigKeys.steer('letterLeft', down, 'arrowLeft', left); return; }
      if (e.code === 'KeyD' && (held.letterRight || (down && !typing))) { SprigKeys.steer('letterRight', down, 'arrowRight', right); return; }
      var code = SprigKeys.KEYS[e.code] !== undefined ? SprigKeys.KEYS[e.code] : SprigKeys.KEYS[e.key];
      // Backspace is the back key, except while the text input takes typing: then it erases.
      if (e.key === 'Backspace') code = typing ? SprigEvents.KEY_BACKSPACE : SprigEvents.KEY_BACK;
      if (code === undefined) code = SprigEvents.KEY_OTHER;
      if (code !== SprigEvents.KEY_OTHER || !typing) e.preventDefault();
      if (down && e.repeat) return;
      SprigEvents.push({ type: down ? SprigEvents.KEY_DOWN : SprigEvents.KEY_UP, key: code });
    },

    listen: function() {
      window.addEventListener('keydown', function(e) { SprigGesture.gesture(); SprigKeys.keyEvent(e, true); });
      window.addEventListener('keyup', function(e) { SprigKeys.keyEvent(e, false); });
    },
  },
});
