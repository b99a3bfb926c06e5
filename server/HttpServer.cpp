/*
 * Serves HTTP by running each accepted connection as a Session that loops through read, onRead,
 * handleRequest on a worker, write, and back to read while the response keeps the connection
 * alive. Socket work runs on the threads inside io.run() and answers on the worker pool;
 * asio::post carries the request to the pool and the response back. serve opens the listener
 * first, then arms accept and the signals, and blocks until a signal stops io.
 */
#include "server/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace bop42server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Pending handlers hold a shared_ptr to the session, so it lives while one is outstanding, and its
// socket closes when the last lets go. That is why start is apart from the constructor:
// shared_from_this needs an owner first.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, ApiContext& context, asio::thread_pool& workers, std::chrono::milliseconds timeout)
        : stream_(std::move(socket)), context_(context), workers_(workers), timeout_(timeout) {
        // A client may be gone already; the error_code form then gives "unknown" instead of
        // throwing.
        beast::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        address_ = ec ? "unknown" : remote.address().to_string();
    }

    void start() { read(); }

private:
    void read() {
        // A Beast parser reads one message, so each request gets a fresh one; buffer_ stays, since
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        parser_->body_limit(kMaxBodyBytes);
        stream_.expires_after(timeout_);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream) return close();
        if (ec == http::error::body_limit) return answerNow(http::status::payload_too_large, "the body is larger than 1 MiB");
        if (ec == beast::error::timeout) return;  // slow or silent: dropped
        if (ec) {
            // A request Beast cannot read as HTTP gets a reason; a broken connection gets nothing.
            if (ec.category() == beast::http::make_error_code(http::error::bad_target).category()) {
                return answerNow(http::status::bad_request, "malformed request");
            }
            return;
        }
        stream_.expires_never();
        auto request = std::make_shared<Request>(parser_->release());
        asio::post(workers_, [self = shared_from_this(), request] {
            std::shared_ptr<Response> response;
            try {
                response = std::make_shared<Response>(handleRequest(*request, self->address_, self->context_));
            } catch (const std::exception& e) {
                // One line, never a stack; the client learns only that it failed.
                std::fprintf(stderr, "SERVER: a request failed: %s\n", e.what());
                response = std::make_shared<Response>(http::status::internal_server_error, request->version());
                response->set(http::field::content_type, "application/json");
                response->body() = "{\"accepted\":false,\"reason\":\"the server failed; try again\"}";
                response->keep_alive(false);
                response->prepare_payload();
            }
            if (request->method() == http::verb::head) response->body().clear();
            // The stream is not thread-safe, so the worker hands the response to the stream's own
            // executor instead of writing it.
            asio::post(self->stream_.get_executor(), [self, response] { self->write(response); });
        });
    }

    void answerNow(http::status status, const std::string& reason) {
        auto response = std::make_shared<Response>(status, 11);
        response->set(http::field::content_type, "application/json");
        // The reason goes into the JSON unescaped, so it must hold no quote or backslash; both
        // callers pass fixed text.
        response->body() = std::string("{\"accepted\":false,\"reason\":\"") + reason + "\"}";
        response->keep_alive(false);
        response->prepare_payload();
        write(response);
    }

    void write(std::shared_ptr<Response> response) {
        stream_.expires_after(timeout_);
        // async_write reads from *response until it is done, so the handler keeps the response
        // alive.
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
            if (ec || !response->keep_alive()) return self->close();
            self->read();
        });
    }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    ApiContext& context_;
    asio::thread_pool& workers_;
    std::chrono::milliseconds timeout_;
    std::string address_;
};

void accept(tcp::acceptor& acceptor, asio::io_context& io, ApiContext& context, asio::thread_pool& workers,
            std::chrono::milliseconds timeout) {
    // The strand becomes the new socket's executor, so the handlers of one session's reads and
    // writes do not overlap though several threads run io.
    acceptor.async_accept(asio::make_strand(io), [&acceptor, &io, &context, &workers, timeout](beast::error_code ec, tcp::socket socket) {
        if (!ec) std::make_shared<Session>(std::move(socket), context, workers, timeout)->start();
        // Each completion arms the next accept, even after a failed one; closing the acceptor ends
        // the chain.
        if (acceptor.is_open()) accept(acceptor, io, context, workers, timeout);
    });
}

}  // namespace

int serve(const HttpOptions& options, ApiContext& context) {
    asio::io_context io(options.ioThreads);
    asio::thread_pool workers(static_cast<std::size_t>(options.workers));
    tcp::acceptor acceptor(io);
    beast::error_code ec;
    const auto address = asio::ip::make_address(options.bind, ec);
    if (ec) {
        std::fprintf(stderr, "SERVER: bad --bind address %s\n", options.bind.c_str());
        return 2;
    }
    const tcp::endpoint endpoint(address, options.port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::fprintf(stderr, "SERVER: cannot listen on %s:%u: %s\n", options.bind.c_str(), options.port,
                     ec.message().c_str());
        return 2;
    }
    std::fprintf(stderr, "SERVER: listening on %s:%u\n", options.bind.c_str(), acceptor.local_endpoint().port());
    std::fflush(stderr);
    accept(acceptor, io, context, workers, options.readTimeout);

    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](beast::error_code, int) {
        std::fprintf(stderr, "SERVER: stopping\n");
        acceptor.close();
        io.stop();
    });
    std::vector<std::thread> threads;
    // The calling thread runs io as well, so the count starts at 1: ioThreads of 2 starts one more
    // thread.
    for (int i = 1; i < options.ioThreads; ++i) threads.emplace_back([&io] { io.run(); });
    io.run();
    for (auto& t : threads) t.join();
    // Waits for requests already handed to the pool, so that they do not use context after serve
    // returns.
    workers.join();
    return 0;
}

}  // namespace bop42server
