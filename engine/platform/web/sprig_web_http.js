// Requests to web services: fetch from the page. An answer (or the reason a request failed) waits on
// the page until the backend takes it between frames (WebHttp.cpp).
mergeInto(LibraryManager.library, {
  $SprigHttp: {
    answers: [],
  },

  sprig_web_http_send__deps: ['$SprigHttp'],
  sprig_web_http_send: function(id, method, url, body) {
    var m = UTF8ToString(method);
    var init = {method: m, cache: 'no-store', headers: {}};
    if (m === 'POST') {
      init.body = UTF8ToString(body);
      init.headers['Content-Type'] = 'application/json';
    }
    var answers = SprigHttp.answers;
    fetch(UTF8ToString(url), init).then(function(r) {
      return r.text().then(function(text) {
        answers.push({id: id, status: r.status, text: text, retry: parseInt(r.headers.get('Retry-After') || '0', 10) || 0});
      });
    }).catch(function(e) {
      answers.push({id: id, status: 0, text: String(e && e.message || e), retry: 0});
    });
  },

  // The next answer's id, status and Retry-After into the three ints at `fields`; its body (or the
  // reason) in a buffer from malloc that the caller frees. Null when no answer is waiting.
  sprig_web_http_take__deps: ['$SprigHttp', 'malloc'],
  sprig_web_http_take: function(fields) {
    var answers = SprigHttp.answers;
    if (answers.length === 0) return 0;
    var a = answers.shift();
    HEAP32[fields >> 2] = a.id;
    HEAP32[(fields >> 2) + 1] = a.status;
    HEAP32[(fields >> 2) + 2] = a.retry;
    var bytes = new TextEncoder().encode(a.text);
    var out = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, out);
    HEAPU8[out + bytes.length] = 0;
    return out;
  },
});
