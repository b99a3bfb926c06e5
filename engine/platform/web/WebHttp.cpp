#include "engine/platform/web/WebHttp.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "engine/platform/web/WebPage.h"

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
