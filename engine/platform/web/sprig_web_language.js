// The page's language, as the ISO 639-1 code the engine and the page's own notices use.
mergeInto(LibraryManager.library, {
  $SprigLanguage: {
    code: function() {
      var tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
      var m = /^([a-zA-Z]{2})(?:[-_]|$)/.exec(tag);
      return m ? m[1].toLowerCase() : 'en';
    },
  },

  sprig_web_language__deps: ['$SprigLanguage'],
  sprig_web_language: function() {
    return allocateUTF8(SprigLanguage.code());
  },
});
