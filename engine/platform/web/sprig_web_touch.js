// Touches and the mouse on the canvas: one followed pointer, in 0..1 of the canvas from its top-left.
mergeInto(LibraryManager.library, {
  $SprigTouch__deps: ['$SprigEvents', '$SprigGesture', '$SprigTextInput'],
  $SprigTouch: {
    pointer: null,        // {id, x, y, start} of the one followed touch

    canvasPoint: function(e) {
      var r = Module['canvas'].getBoundingClientRect();
      return { x: (e.clientX - r.left) / Math.max(1, r.width), y: (e.clientY - r.top) / Math.max(1, r.height) };
    },

    // A touch cannot stay down while the game is away.
    release: function() {
      if (!SprigTouch.pointer) return;
      SprigEvents.push({ type: SprigEvents.TOUCH_UP, x: SprigTouch.pointer.x, y: SprigTouch.pointer.y });
      SprigTouch.pointer = null;
    },

    listen: function() {
      var canvas = Module['canvas'];
      canvas.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        // A word still being composed is typed before the tap reaches the game (the OK button signs it).
        SprigTextInput.typeComposing();
        SprigGesture.gesture();
        if (SprigTouch.pointer || (e.pointerType === 'mouse' && e.button !== 0)) return;
        var p = SprigTouch.canvasPoint(e);
        SprigTouch.pointer = { id: e.pointerId, x: p.x, y: p.y, start: p };
        try { canvas.setPointerCapture(e.pointerId); } catch (ignored) {}
        SprigEvents.push({ type: SprigEvents.TOUCH_DOWN, x: p.x, y: p.y });
      });
      canvas.addEventListener('pointermove', function(e) {
        if (!SprigTouch.pointer || SprigTouch.pointer.id !== e.pointerId) return;
        var p = SprigTouch.canvasPoint(e);
        SprigTouch.pointer.x = p.x;
        SprigTouch.pointer.y = p.y;
        SprigEvents.push({ type: SprigEvents.TOUCH_MOVE, x: p.x, y: p.y });
      });
      var up = function(e) {
        if (!SprigTouch.pointer || SprigTouch.pointer.id !== e.pointerId) return;
        var p = e.type === 'pointercancel' ? SprigTouch.pointer : SprigTouch.canvasPoint(e);
        var start = SprigTouch.pointer.start;
        SprigTouch.pointer = null;
        SprigEvents.push({ type: SprigEvents.TOUCH_UP, x: p.x, y: p.y });
        // The phone opens its keyboard only for a focus given inside the touch's own handler: a tap on the
        // field (begun and ended on it, as the game takes a tap) focuses the input here, before the game
        // has heard of the tap.
        var onField = SprigTextInput.onField(start) && SprigTextInput.onField(p);
        if (e.type === 'pointerup' && (SprigTextInput.textWanted || onField)) {
          SprigTextInput.focusForTap();
        }
      };
      canvas.addEventListener('pointerup', up);
      canvas.addEventListener('pointercancel', up);
    },
  },
});
