// Touches and the mouse on the canvas: one followed pointer, in 0..1 of the canvas from its top-left.
mergeInto(LibraryManager.library, {
  $SprigTouch__deps: ['$SprigEvents', '$SprigGesture', '$SprigTextInput'],
  $SprigTouch: {
    pointer: null,        // {id, x, y} of the one followed touch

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
        SprigGesture.gesture();
        if (SprigTouch.pointer || (e.pointerType === 'mouse' && e.button !== 0)) return;
        var p = SprigTouch.canvasPoint(e);
        SprigTouch.pointer = { id: e.pointerId, x: p.x, y: p.y };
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
        SprigTouch.pointer = null;
        SprigEvents.push({ type: SprigEvents.TOUCH_UP, x: p.x, y: p.y });
        // The phone opens its keyboard only for a focus given during a touch.
        if (SprigTextInput.textWanted) SprigTextInput.input.focus();
      };
      canvas.addEventListener('pointerup', up);
      canvas.addEventListener('pointercancel', up);
    },
  },
});
