// A line the page shows over the game when the browser keeps something from it that the player can fix
// (a sensor it does not give): in the page's language, Chinese or English, clear of notches, never in the
// way of a touch.
mergeInto(LibraryManager.library, {
  $SprigNotice__deps: ['$SprigLanguage'],
  $SprigNotice: {
    shown: {},

    // `texts` is { en: '...', zh: '...' }.
    show: function(id, texts) {
      var el = SprigNotice.shown[id];
      if (!el) {
        el = document.createElement('div');
        el.id = 'sprig-notice-' + id;
        el.className = 'sprig-notice';
        el.setAttribute('role', 'status');
        el.style.cssText = 'position:fixed;left:50%;transform:translateX(-50%);' +
          'top:calc(env(safe-area-inset-top, 0px) + 12px);width:min(86vw, 520px);box-sizing:border-box;' +
          'padding:10px 14px;border-radius:10px;background:rgba(0,0,0,0.78);color:#fff;' +
          'font:15px/1.35 sans-serif;text-align:center;pointer-events:none;z-index:10;';
        document.body.appendChild(el);
        SprigNotice.shown[id] = el;
      }
      el.textContent = SprigLanguage.code() === 'zh' ? texts.zh : texts.en;
    },

    hide: function(id) {
      var el = SprigNotice.shown[id];
      if (!el) return;
      delete SprigNotice.shown[id];
      el.remove();
    },
  },
});
