// What only a player's touch or key may start: sound, the motion sensor's permission, the phone's keyboard
// and the wake lock.
mergeInto(LibraryManager.library, {
  $SprigGesture__deps: ['$SprigAudio', '$SprigTextInput', '$SprigMotion', '$SprigWakeLock'],
  $SprigGesture: {
    firstGestureDone: false,

    // Browsers start sound and the motion sensor only from a touch or a key.
    gesture: function() {
      SprigAudio.unlock();
      if (SprigTextInput.textWanted && SprigTextInput.input && document.activeElement !== SprigTextInput.input) {
        SprigTextInput.input.focus();
      }
      if (SprigGesture.firstGestureDone) return;
      SprigGesture.firstGestureDone = true;
      SprigMotion.askPermission();
      SprigWakeLock.update();
    },
  },
});
