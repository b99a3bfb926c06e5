// The name field: a real <input> out of sight, so phones open their keyboard and input methods compose
// into it; what is typed goes to the engine as text events. A word still being composed (an Android
// keyboard composes each word until a space) is shown in the field as it grows, and a tap, Enter or
// leaving the page types it first: the player signs what the field shows.
mergeInto(LibraryManager.library, {
  $SprigTextInput__deps: ['$SprigEvents'],
  $SprigTextInput: {
    textWanted: false,
    input: null,
    area: null,        // the edit field on the screen, {left, top, right, bottom} in 0..1 of the canvas
    composing: false,
    typedAhead: null,  // a word typed for the input method, which it may still commit itself

    makeTextInput: function() {
      var input = document.createElement('input');
      input.type = 'text';
      input.id = 'sprig-text-input';
      input.autocomplete = 'off';
      input.setAttribute('autocapitalize', 'off');
      input.setAttribute('autocorrect', 'off');
      input.spellcheck = false;
      input.setAttribute('aria-label', 'Name');
      // On the page but out of sight; 16px keeps phones from zooming in when it takes the focus.
      input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                            'font-size:16px;background:transparent;color:transparent;caret-color:transparent;';
      var self = SprigTextInput;
      input.addEventListener('compositionstart', function() { self.composing = true; self.typedAhead = null; });
      input.addEventListener('compositionend', function() { self.composing = false; self.showComposing(''); self.commit(); });
      input.addEventListener('input', function(e) {
        if (self.composing || e.isComposing) self.showComposing(input.value);
        else self.commit();
      });
      input.addEventListener('blur', function() {
        // A keyboard closed by the phone comes back on the next tap while the game still wants text.
        self.typeComposing();
        self.commit();
      });
      document.body.appendChild(input);
      return input;
    },

    shown: '',
    showComposing: function(text) {
      if (text === SprigTextInput.shown) return;
      SprigTextInput.shown = text;
      SprigEvents.push({ type: SprigEvents.COMPOSING, text: text });
    },

    commit: function() {
      var input = SprigTextInput.input, text = input.value;
      input.value = '';
      if (!text) return;
      // The input method committing the word already typed for it: it is in the field once.
      if (text === SprigTextInput.typedAhead) { SprigTextInput.typedAhead = null; return; }
      SprigTextInput.typedAhead = null;
      SprigEvents.push({ type: SprigEvents.TEXT, text: text });
    },

    // Types the word being composed, before a tap, Enter or leaving the page: the input method loses its
    // word with the field's value, and what it commits afterwards is dropped once.
    typeComposing: function() {
      var input = SprigTextInput.input;
      if (!input || !SprigTextInput.composing) return;
      var text = input.value;
      SprigTextInput.composing = false;
      SprigTextInput.showComposing('');
      input.value = '';
      if (!text) return;
      SprigTextInput.typedAhead = text;
      SprigEvents.push({ type: SprigEvents.TEXT, text: text });
    },

    // Whether a touch at `p` (0..1 of the canvas) is on the edit field.
    onField: function(p) {
      var a = SprigTextInput.area;
      return !!a && p.x >= a.left && p.x <= a.right && p.y >= a.top && p.y <= a.bottom;
    },

    // Inside the tap's own handler, where a phone lets the focus open its keyboard. A tap that the game
    // then does not take for editing (a menu over the field) gives the focus back.
    focusForTap: function() {
      var input = SprigTextInput.input;
      if (!input || document.activeElement === input) return;
      input.focus();
      var frames = 0;
      var check = function() {
        if (++frames < 3) { requestAnimationFrame(check); return; }
        if (!SprigTextInput.textWanted && document.activeElement === input) input.blur();
      };
      requestAnimationFrame(check);
    },
  },

  sprig_web_set_text_input__deps: ['$SprigTextInput'],
  sprig_web_set_text_input: function(active) {
    SprigTextInput.textWanted = !!active;
    if (!SprigTextInput.input) return;
    if (active) SprigTextInput.input.focus(); else SprigTextInput.input.blur();
  },

  sprig_web_set_text_field__deps: ['$SprigTextInput'],
  sprig_web_set_text_field: function(left, top, right, bottom) {
    SprigTextInput.area = right > left && bottom > top ? { left: left, top: top, right: right, bottom: bottom } : null;
  },
});
