// The name field: a real <input> out of sight, so phones open their keyboard and input methods compose
// into it; what is typed goes to the engine as text events.
mergeInto(LibraryManager.library, {
  $SprigTextInput__deps: ['$SprigEvents'],
  $SprigTextInput: {
    textWanted: false,
    input: null,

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
      var composing = false;
      var commit = function() {
        if (input.value) SprigEvents.push({ type: SprigEvents.TEXT, text: input.value });
        input.value = '';
      };
      input.addEventListener('compositionstart', function() { composing = true; });
      input.addEventListener('compositionend', function() { composing = false; commit(); });
      input.addEventListener('input', function(e) { if (!composing && !e.isComposing) commit(); });
      input.addEventListener('blur', function() {
        // A keyboard closed by the phone comes back on the next tap while the game still wants text.
        composing = false;
        commit();
      });
      document.body.appendChild(input);
      return input;
    },
  },

  sprig_web_set_text_input__deps: ['$SprigTextInput'],
  sprig_web_set_text_input: function(active) {
    SprigTextInput.textWanted = !!active;
    if (!SprigTextInput.input) return;
    if (active) SprigTextInput.input.focus(); else SprigTextInput.input.blur();
  },
});
