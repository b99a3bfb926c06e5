// What only a player's touch or key may start: sound, the motion sensor's question, the phone's keyboard
// and the wake lock.
mergeInto(LibraryManager.library, {
  $SprigGesture__deps: ['$SprigAudio', '$SprigTextInput', '$SprigMotion', '$SprigWakeLock'],
  $SprigGesture: {
    firstGestureDone: false,

    // A finger's first contact: the keyboard comes with the field it touches.
    gesture: function() {
      if (SprigTextInput.textWanted && SprigTextInput.input && document.activeElement !== SprigTextInput.input) {
        SprigTextInput.input.focus();
      }
      if (SprigGesture.firstGestureDone) return;
      SprigGesture.firstGestureDone = true;
      SprigWakeLock.update();
    },

    // A touch grants the page its activation only when the finger lifts (touchend, pointerup, click), a key
    // when it goes down: sound may start from those and no earlier.
    activated: function() {
      SprigAudio.unlock();
      SprigMotion.askPermission();
    },

    listen: function() {
      ['touchend', 'pointerup', 'click', 'keydown'].forEach(function(type) {
        window.addEventListener(type, SprigGesture.activated, { capture: true, passive: true });
      });
    },
  },
});
