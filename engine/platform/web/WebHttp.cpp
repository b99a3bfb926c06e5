#include "engine/platform/web/WebHttp.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

// The page's side, kept beside the code that calls it: fetch the request; its answer (or the reason
// it failed) waits on the page in Module.sprigHttpAnswers until sprig_web_http_take picks it up.
EM_JS(void, sprig_web_http_send, (int id, const char* method, const char* url, const char* body), {
  var m = UTF8ToString(method);
  var init = {method: m, cache: 'no-store', headers: {}};
  if (m === 'POST') {
    init.body = UTF8ToString(body);
    init.headers['Content-Type'] = 'application/json';
  }
  var answers = Module.sprigHttpAnswers = Module.sprigHttpAnswers || [];
  fetch(UTF8ToString(url), init).then(function(r) {
    return r.text().then(function(text) {
      answers.push({id: id, status: r.status, text: text, retry: parseInt(r.headers.get('Retry-After') || '0', 10) || 0});
    });
  }).catch(function(e) {
    answers.push({id: id, status: 0, text: String(e && e.message || e), retry: 0});
  });
});

// The next answer's id, status and Retry-After into the three ints at `fields`; its body (or the reason)
// in a buffer from malloc that the caller frees. Null when no answer is waiting.
EM_JS(char*, sprig_web_http_take, (int* fields), {
  var answers = Module.sprigHttpAnswers;
  if (!answers || answers.length === 0) return 0;
  var a = answers.shift();
  HEAP32[fields >> 2] = a.id;
  HEAP32[(fields >> 2) + 1] = a.status;
  HEAP32[(fields >> 2) + 2] = a.retry;
  var bytes = new TextEncoder().encode(a.text);
  var out = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, out);
  HEAPU8[out + bytes.length] = 0;
  return out;
});

namespace sprig {
namespace {

class WebHttpClient final : public HttpClient {
public:
    void send(const HttpRequest& request, Callback done) override {
        const int id = nextId_++;
        waiting_.emplace(id, std::move(done));
        sprig_web_http_send(id, request.method.c_str(), request.url.c_str(), request.body.c_str());
    }

    void deliver() override {
        int fields[3];
        while (char* text = sprig_web_http_take(fields)) {
            HttpResponse response;
            response.status = fields[1];
            response.retryAfter = fields[2];
            if (response.status == 0) response.error = text;
            else response.body = text;
            std::free(text);
            const auto it = waiting_.find(fields[0]);
            if (it == waiting_.end()) continue;
            Callback done = std::move(it->second);
            waiting_.erase(it);
            if (done) done(response);
        }
    }

    void settle(double) override { deliver(); }

    int pending() const override { return static_cast<int>(waiting_.size()); }

private:
    std::map<int, Callback> waiting_;
    int nextId_ = 1;
};

}  // namespace

std::unique_ptr<HttpClient> createWebHttpClient() { return std::make_unique<WebHttpClient>(); }

}  // namespace sprig
