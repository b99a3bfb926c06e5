// The motion sensor: the latest reading of gravity in g, handed to the engine as one tilt event a frame.
mergeInto(LibraryManager.library, {
  $SprigMotion: {
    STANDARD_GRAVITY: 9.80665,

    tilt: null,           // the latest sensor reading, not yet delivered
    tiltEnabled: true,
    sensorSeen: false,

    // iOS reports the sensor's axes with the opposite sign to Android's.
    sensorSign: function() {
      var ua = navigator.userAgent || '';
      var ios = /iPad|iPhone|iPod/.test(ua) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
      return ios ? 1 : -1;
    },

    askPermission: function() {
      if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
        DeviceMotionEvent.requestPermission().then(function(answer) {
          if (answer !== 'granted') err('INPUT: the browser gives no motion sensor (' + answer + '); steer with the arrow keys');
        }, function(e) { err('INPUT: no motion sensor: ' + e); });
      }
    },

    listen: function() {
      window.addEventListener('devicemotion', function(e) {
        var g = e.accelerationIncludingGravity;
        if (!g || g.x === null || g.x === undefined) return;
        SprigMotion.sensorSeen = true;
        var k = SprigMotion.sensorSign() / SprigMotion.STANDARD_GRAVITY;
        SprigMotion.tilt = { ax: k * g.x, ay: k * (g.y || 0), az: k * (g.z || 0) };
      });
    },
  },

  sprig_web_set_tilt_enabled__deps: ['$SprigMotion', '$SprigWakeLock', '$SprigTextInput'],
  sprig_web_set_tilt_enabled: function(enabled) {
    SprigMotion.tiltEnabled = !!enabled;
    if (!enabled) SprigMotion.tilt = null;
    if (SprigTextInput.input) SprigWakeLock.update();
  },

  sprig_web_has_motion_sensor__deps: ['$SprigMotion'],
  sprig_web_has_motion_sensor: function() {
    if (SprigMotion.sensorSeen) return 1;
    // A phone or tablet's browser: its sensor reports once it is asked (or allowed) to.
    return typeof DeviceMotionEvent !== 'undefined' && navigator.maxTouchPoints > 0 &&
           window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
  },
});
