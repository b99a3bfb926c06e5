// The screen's wake lock.
mergeInto(LibraryManager.library, {
  $SprigWakeLock__deps: ['$SprigMotion'],
  $SprigWakeLock: {
    lock: null,
    pending: false,

    // The screen stays on while the game reads the tilt (a run, the tutorial): a player who only tilts
    // never touches the screen.
    update: function() {
      var wanted = SprigMotion.tiltEnabled && document.visibilityState === 'visible';
      if (!navigator.wakeLock) return;
      if (wanted && !SprigWakeLock.lock && !SprigWakeLock.pending) {
        SprigWakeLock.pending = true;
        navigator.wakeLock.request('screen').then(function(lock) {
          SprigWakeLock.pending = false;
          SprigWakeLock.lock = lock;
          lock.addEventListener('release', function() { if (SprigWakeLock.lock === lock) SprigWakeLock.lock = null; });
          if (!(SprigMotion.tiltEnabled && document.visibilityState === 'visible')) SprigWakeLock.update();
        }, function() { SprigWakeLock.pending = false; });
      } else if (!wanted && SprigWakeLock.lock) {
        var lock = SprigWakeLock.lock;
        SprigWakeLock.lock = null;
        lock.release().catch(function() {});
      }
    },
  },
});
