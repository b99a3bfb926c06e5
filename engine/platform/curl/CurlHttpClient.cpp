/*
 * Sends HTTP requests through libcurl on one worker thread and hands the answers back on the
 * thread that calls deliver(). send() queues a Job in waiting_ and wakes the worker; work() takes
 * jobs one at a time, runs each with perform() and moves it to finished_; deliver() empties
 * finished_ and runs the callbacks. mutex_ guards the queues, the counter and the flags, wake_
 * tells the worker of work or shutdown, and settled_ tells a waiting caller that a transfer ended.
 */
#include "engine/platform/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sprig {
namespace {

// A request never holds the worker for long: a server that does not answer is given up on, and the
// climb it carried stays queued for a later try.
constexpr long kConnectTimeoutSeconds = 5;
constexpr long kRequestTimeoutSeconds = 20;
constexpr std::size_t kMaxAnswerBytes = 4 << 20;

struct Job {
    HttpRequest request;
    HttpClient::Callback done;
    HttpResponse response;
};

// libcurl calls this for each piece of the body as it arrives. A return other than the bytes
// offered aborts the transfer, after which perform() drops the partial body and reports the error.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (body->size() + bytes > kMaxAnswerBytes) return 0;  // ends the transfer with an error
    body->append(data, bytes);
    return bytes;
}

size_t readHeader(char* data, size_t size, size_t count, void* user) {
    auto* response = static_cast<HttpResponse*>(user);
    const size_t bytes = size * count;
    static constexpr char kRetry[] = "retry-after:";
    const size_t n = sizeof kRetry - 1;
    if (bytes > n) {
        bool match = true;
        for (size_t i = 0; i < n && match; ++i) match = std::tolower(static_cast<unsigned char>(data[i])) == kRetry[i];
        // The buffer has no terminating zero, hence the copy. atoi skips the blank, so
        // "Retry-After: 30" gives 30; a date in its place gives 0.
        if (match) response->retryAfter = std::atoi(std::string(data + n, bytes - n).c_str());
    }
    return bytes;
}

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(bool lockstep) : lockstep_(lockstep) {}

    ~CurlHttpClient() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // The lock is released by now, as the worker needs it to see stopping_. A transfer under
        // way is finished first; jobs still in waiting_ are dropped without running their
        // callbacks.
        if (worker_.joinable()) worker_.join();
    }

    // Call it from one thread only: worker_ is checked and set outside the mutex.
    void send(const HttpRequest& request, Callback done) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back(Job{request, std::move(done), {}});
            ++pending_;
        }
        // The worker starts with the first request: a run that never talks to a server has no thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
        wake_.notify_all();
    }

    void deliver() override {
        // 25 seconds, a little beyond the transfer's own limit of 20, so a lone request that times
        // out still has its error delivered here.
        if (lockstep_) waitIdle(std::chrono::steady_clock::now() + std::chrono::seconds(kRequestTimeoutSeconds + 5));
        std::vector<Job> finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished.swap(finished_);
        }
        // Callbacks run without the mutex because one may call send(), which takes it. pending_
        // drops only after the callback, so a chained request takes it from 1 to 2 and back to 1,
        // not through 0.
        for (Job& job : finished) {
            if (job.done) job.done(job.response);
            std::lock_guard<std::mutex> lock(mutex_);
            --pending_;
        }
    }

    void settle(double seconds) override {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        // An answer may send the next request (the queue of climbs goes one at a time), so deliver and
        // wait again until nothing is left or the time is up.
        for (;;) {
            waitIdle(until);
            deliver();
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_ == 0 || std::chrono::steady_clock::now() >= until) return;
        }
    }

    int pending() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_;
    }

private:
    // Until no request is waiting or under way, or `until`.
    void waitIdle(std::chrono::steady_clock::time_point until) {
        std::unique_lock<std::mutex> lock(mutex_);
        settled_.wait_until(lock, until, [this] { return waiting_.empty() && !busy_; });
    }

    void work() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
                if (stopping_) break;
                job = std::move(waiting_.front());
                waiting_.pop_front();
                busy_ = true;
            }
            perform(job);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Storing the answer and clearing busy_ under one lock means that whoever sees the
                // worker idle also finds the answer in finished_.
                finished_.push_back(std::move(job));
                busy_ = false;
            }
            settled_.notify_all();
        }
        curl_global_cleanup();
    }

    static void perform(Job& job) {
        CURL* curl = curl_easy_init();
        if (!curl) {
            job.response.error = "libcurl could not start a request";
            return;
        }
        char errorText[CURL_ERROR_SIZE] = {0};
        curl_slist* headers = nullptr;
        curl_easy_setopt(curl, CURLOPT_URL, job.request.url.c_str());
        // Without this libcurl may use signals for its timeouts, which can crash a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job.response.body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &job.response);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        if (job.request.method == "POST") {
            headers = curl_slist_append(headers, "Content-Type: application/json");
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            // libcurl keeps this pointer and does not copy the body, so job must stay in place
            // until the transfer ends. The size is given separately, so the body may hold zero
            // bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.request.body.size()));
        }
        const CURLcode code = curl_easy_perform(curl);
        // An error status such as 404 still counts as CURLE_OK; status 0 with an error text means
        // no complete answer came.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            job.response.status = static_cast<int>(status);
        } else {
            job.response.status = 0;
            job.response.body.clear();
            job.response.error = errorText[0] ? errorText : curl_easy_strerror(code);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }

    const bool lockstep_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::deque<Job> waiting_;
    std::vector<Job> finished_;
    // Counts a request from send() until its callback has returned, not just until its transfer
    // ends.
    int pending_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<HttpClient> createCurlHttpClient(bool lockstep) { return std::make_unique<CurlHttpClient>(lockstep); }

}  // namespace sprig
