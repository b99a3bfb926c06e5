// The page around the game: its listeners set up in one place, visibility, the back gesture, and what the
// page tells the game (language, hidden) or does for it (open a link, the first frame drawn).
mergeInto(LibraryManager.library, {
  $SprigPage__deps: ['$SprigEvents', '$SprigTextInput', '$SprigTouch', '$SprigKeys', '$SprigMotion', '$SprigAudio',
                     '$SprigWakeLock', '$SprigStorage', '$SprigGesture'],
  $SprigPage: {
    // Whether the page is hidden, as its last visibilitychange said: every frame asks, and the answer
    // changes only with that event (reading the document's state is a call into the browser).
    hidden: null,
    setBackground: function(hidden) {
      // A word still being composed is typed before the game goes away.
      if (hidden) SprigTextInput.typeComposing();
      if (hidden) SprigTouch.release();
      SprigEvents.push({ type: hidden ? SprigEvents.BACKGROUND : SprigEvents.FOREGROUND });
      if (hidden) SprigAudio.suspend(); else SprigAudio.resume();
      SprigWakeLock.update();
      SprigMotion.watch();
    },

    listen: function() {
      SprigTextInput.input = SprigTextInput.makeTextInput();
      SprigGesture.listen();
      SprigTouch.listen();
      SprigKeys.listen();
      SprigMotion.listen();
      SprigPage.hidden = document.visibilityState === 'hidden';
      document.addEventListener('visibilitychange', function() {
        SprigPage.hidden = document.visibilityState === 'hidden';
        SprigPage.setBackground(document.visibilityState !== 'visible');
      });
      SprigStorage.listen();
      // The back gesture goes back one entry of the page's own history: the game's back key instead.
      history.pushState({ sprig: 'back' }, '');
      window.addEventListener('popstate', function() {
        SprigKeys.back();
        history.pushState({ sprig: 'back' }, '');
      });
      // Nothing under a finger scrolls, zooms, selects or opens a menu.
      var stop = function(e) { e.preventDefault(); };
      document.addEventListener('contextmenu', stop);
      document.addEventListener('selectstart', function(e) { if (e.target !== SprigTextInput.input) e.preventDefault(); });
      document.addEventListener('touchmove', stop, { passive: false });
      document.addEventListener('gesturestart', stop);
      document.addEventListener('dblclick', stop);
    },
  },

  sprig_web_listen__deps: ['$SprigPage'],
  sprig_web_listen: function(scripted) {
    if (!scripted) SprigPage.listen();
  },

  sprig_web_open_url: function(url) {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    return w || /^mailto:/.test(UTF8ToString(url)) ? 1 : 0;
  },

  sprig_web_page_hidden__deps: ['$SprigPage'],
  sprig_web_page_hidden: function() {
    var hidden = SprigPage.hidden !== null ? SprigPage.hidden : document.visibilityState === 'hidden';
    return hidden ? 1 : 0;
  },

  sprig_web_frame_drawn: function() {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },
});
