// The motion sensor: the latest reading of gravity in g along the screen's current axes, handed to the
// engine as one tilt event a frame. Where the browser keeps the sensor from the game (a permission
// denied, or no reading at all) the page says so instead of leaving a hero that silently does not move.
mergeInto(LibraryManager.library, {
  $SprigMotion__deps: ['$SprigNotice'],
  $SprigMotion: {
    STANDARD_GRAVITY: 9.80665,
    // How long a run may go without a reading before the page tells the player.
    SILENCE_MS: 1000,

    tilt: null,           // the latest sensor reading, not yet delivered
    tiltEnabled: false,   // until the game reads the tilt (a run, the tutorial, the settings' preview)
    sensorSeen: false,
    lastReadingAt: -Infinity,
    answer: null,         // the permission's answer where the browser asks one: 'granted' or 'denied'
    asking: false,
    refusalLogged: false,
    silenceTimer: 0,

    TEXTS: {
      denied: {
        en: 'Tilt steering is off: this browser does not let the game read the motion sensor. Allow motion ' +
            'and orientation access for this page (on an iPhone: Settings › Safari › Motion & Orientation ' +
            'Access) and reload. With a keyboard, the arrow keys steer.',
        zh: '倾斜操控已关闭：浏览器不让游戏读取动作传感器。请允许此页面使用动作与方向（iPhone：设置 › Safari › ' +
            '动作与方向访问），然后重新载入。有键盘时可用方向键操控。',
      },
      silent: {
        en: 'No tilt comes from this device: the browser gives the game no motion sensor. Allow motion and ' +
            'orientation access for this page in the browser\'s settings and reload. With a keyboard, the ' +
            'arrow keys steer.',
        zh: '没有收到倾斜数据：浏览器没有把动作传感器交给游戏。请在浏览器设置中允许此页面使用动作与方向，然后重新载入。' +
            '有键盘时可用方向键操控。',
      },
    },

    // iOS reports the sensor's axes with the opposite sign to Android's. Asked at every reading (60 a
    // second), so the browser is asked once.
    sign: 0,
    sensorSign: function() {
      if (!SprigMotion.sign) {
        var ua = navigator.userAgent || '';
        var ios = /iPad|iPhone|iPod/.test(ua) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
        SprigMotion.sign = ios ? 1 : -1;
      }
      return SprigMotion.sign;
    },

    // A phone or tablet's browser: its sensor reports once it is asked (or allowed) to.
    expected: function() {
      if (SprigMotion.sensorSeen) return true;
      if (typeof DeviceMotionEvent === 'undefined') return false;
      if (typeof DeviceMotionEvent.requestPermission === 'function') return true;
      return navigator.maxTouchPoints > 0 && !!window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    },

    // Where the browser asks the player (iOS), it asks only from inside a tap's handler: called from each
    // activating touch or key until there is an answer.
    askPermission: function() {
      if (typeof DeviceMotionEvent === 'undefined' || typeof DeviceMotionEvent.requestPermission !== 'function') return;
      if (SprigMotion.answer || SprigMotion.asking) return;
      SprigMotion.asking = true;
      var asked;
      try { asked = DeviceMotionEvent.requestPermission(); } catch (e) { asked = Promise.reject(e); }
      Promise.resolve(asked).then(function(answer) {
        SprigMotion.asking = false;
        SprigMotion.answer = answer === 'granted' ? 'granted' : 'denied';
        if (SprigMotion.answer === 'denied') {
          err('INPUT: the browser gives no motion sensor (' + answer + '); steer with the arrow keys');
        }
        SprigMotion.watch();
      }, function(e) {
        // Not answered (the browser found no tap around the question): the next tap asks again.
        SprigMotion.asking = false;
        if (!SprigMotion.refusalLogged) { SprigMotion.refusalLogged = true; err('INPUT: no motion sensor yet: ' + e); }
      });
    },

    // While the game reads the tilt, a denied sensor is said at once and a silent one after a second.
    watch: function() {
      clearTimeout(SprigMotion.silenceTimer);
      SprigMotion.silenceTimer = 0;
      var playing = SprigMotion.tiltEnabled && document.visibilityState === 'visible';
      if (!playing || !SprigMotion.expected()) { SprigNotice.hide('motion'); return; }
      if (SprigMotion.answer === 'denied') { SprigNotice.show('motion', SprigMotion.TEXTS.denied); return; }
      var since = performance.now();
      SprigMotion.silenceTimer = setTimeout(function() {
        SprigMotion.silenceTimer = 0;
        if (SprigMotion.lastReadingAt < since) SprigNotice.show('motion', SprigMotion.TEXTS.silent);
      }, SprigMotion.SILENCE_MS);
    },

    // How far the screen is turned from the device's natural orientation, in degrees counterclockwise.
    screenAngle: function() {
      var o = screen.orientation;
      var angle = o && typeof o.angle === 'number' ? o.angle : (typeof window.orientation === 'number' ? window.orientation : 0);
      return ((angle % 360) + 360) % 360;
    },

    // The sensor reports along the device's own axes; the player steers along the screen's width, which
    // is the device's other axis once the screen has turned to landscape.
    onScreen: function(x, y) {
      var a = SprigMotion.screenAngle() * Math.PI / 180;
      var c = Math.round(Math.cos(a)), s = Math.round(Math.sin(a));
      return { x: x * c - y * s, y: x * s + y * c };
    },

    listen: function() {
      window.addEventListener('devicemotion', function(e) {
        var g = e.accelerationIncludingGravity;
        if (!g || g.x === null || g.x === undefined) return;
        SprigMotion.sensorSeen = true;
        SprigMotion.lastReadingAt = performance.now();
        if (SprigMotion.answer !== 'denied') SprigNotice.hide('motion');
        var k = SprigMotion.sensorSign() / SprigMotion.STANDARD_GRAVITY;
        var s = SprigMotion.onScreen(g.x, g.y || 0);
        SprigMotion.tilt = { ax: k * s.x, ay: k * s.y, az: k * (g.z || 0) };
      });
    },
  },

  sprig_web_set_tilt_enabled__deps: ['$SprigMotion', '$SprigWakeLock', '$SprigTextInput'],
  sprig_web_set_tilt_enabled: function(enabled) {
    var was = SprigMotion.tiltEnabled;
    SprigMotion.tiltEnabled = !!enabled;
    if (!enabled) SprigMotion.tilt = null;
    if (!SprigTextInput.input) return;  // a scripted run: no page around it
    SprigWakeLock.update();
    if (was !== SprigMotion.tiltEnabled) SprigMotion.watch();
  },

  sprig_web_has_motion_sensor__deps: ['$SprigMotion'],
  sprig_web_has_motion_sensor: function() {
    return SprigMotion.expected() ? 1 : 0;
  },
});
