/*
 * Answers the HTTP requests of the world board and serves the browser build's files. Each request
 * enters through handleRequest, which picks a handler by path and method; the handler works
 * through the storage, verifier and rate limiter in the ApiContext and returns a finished
 * Response. A sent climb is rate-limited, parsed, looked up by its key, replayed and only then
 * stored, so a repeat costs no replay and nothing unverified reaches the board. Refusals and
 * storage failures share one JSON shape, with "accepted" false and a reason. File requests are
 * resolved to a real path under the web root before being read.
 */
#include "server/Api.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "server/DisplayName.h"
#include "server/Precompressed.h"

namespace bop42server {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Builds every JSON answer here. The replace handler makes dump put U+FFFD where a string holds
// invalid UTF-8; with the default handler it would throw. prepare_payload has to come after the
// body is set, because it derives Content-Length from it.
Response reply(const Request& request, http::status status, const json& body) {
    Response r{status, request.version()};
    r.set(http::field::content_type, "application/json");
    r.set(http::field::cache_control, "no-store");
    r.keep_alive(request.keep_alive());
    r.body() = body.dump(-1, ' ', false, json::error_handler_t::replace);
    r.prepare_payload();
    return r;
}

Response refused(const Request& request, http::status status, const std::string& reason) {
    return reply(request, status, json{{"accepted", false}, {"reason", reason}});
}

// The storage's own reason goes to the log only; the client gets a general sentence and a
// Retry-After of 5 seconds, since the same request may succeed later.
Response unavailable(const Request& request, const StorageUnavailable& u) {
    std::fprintf(stderr, "SERVER: storage unavailable: %s\n", u.reason.c_str());
    Response r = reply(request, http::status::service_unavailable,
                       json{{"accepted", false}, {"reason", "the board is unavailable for a moment; try again"}});
    r.set(http::field::retry_after, "5");
    return r;
}

long long nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Formats milliseconds since the epoch as UTC: 1500 gives 1970-01-01T00:00:01.500Z. gmtime_r fills
// the caller's tm, so concurrent requests do not share a buffer as they would with gmtime.
std::string isoTime(long long millis) {
    const std::time_t t = static_cast<std::time_t>(millis / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis % 1000));
    return buf;
}

// The id is 16 lowercase hex digits, zero-padded, which is exactly the form isId accepts; a change
// of length or alphabet here must be made there too. The buffer's 17th byte is for the terminating
// NUL.
std::string newId() {
    static thread_local std::random_device device;
    char buf[17];
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
    const unsigned long long a = (static_cast<unsigned long long>(device()) << 32) ^ device();
    std::snprintf(buf, sizeof buf, "%016llx", a);
    return buf;
}

// Length is checked in bytes and the characters by explicit ASCII ranges, so the result does not
// depend on the locale as isalnum would.
bool isClimbKey(const std::string& key) {
    if (key.size() < kMinKeyLength || key.size() > kMaxKeyLength) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_')) {
            return false;
        }
    }
    return true;
}

// Handlers call this before asking the storage, so a malformed id is answered without a query.
// Uppercase hex is refused, as newId writes lowercase.
bool isId(const std::string& s) {
    if (s.size() != 16) return false;
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The query's value of `key`, undecoded (the values here are numbers and ids).
std::optional<std::string> queryValue(const std::string& query, const std::string& key) {
    std::size_t pos = 0;
    // The first pair with the key wins: "limit=5&limit=9" gives "5". The key alone or with nothing
    // after '=' gives an empty string, while nullopt means it is absent, so callers can refuse the
    // one and use a default for the other. Running to pos == size lets an empty query or last pair
    // be looked at once before the loop ends.
    while (pos <= query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(pos, end - pos);
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key) return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        pos = end + 1;
    }
    return std::nullopt;
}

json row(const BoardRow& r) {
    return json{{"rank", r.rank}, {"id", r.id}, {"name", r.name}, {"score", r.score}, {"time", isoTime(r.created)}};
}

// The answer to an accepted climb, and to every later one with its key: its id and score, and where it
// stands on the board now.
Response acceptedAnswer(const Request& request, const StoredClimb& climb, ApiContext& context) {
    json answer{{"accepted", true}, {"score", climb.score}, {"id", climb.id}};
    std::optional<Standing> standing;
    StorageUnavailable u;
    // A failed rank lookup is not reported as unavailable: the climb is already stored at this
    // point, and a 503 with "accepted" false would tell the game otherwise.
    if (context.storage.rankOf(climb.id, standing, u) && standing) {
        answer["rank"] = standing->rank;
        answer["total"] = standing->total;
    } else {
        answer["rank"] = nullptr;  // committed all the same; the board shows it
        answer["total"] = nullptr;
    }
    return reply(request, http::status::ok, answer);
}

// A climb whose key is already on the board: the game sent it again because the answer was lost. It is
// answered as it was the first time, without a replay. A key is only the game's word that two climbs are
// one, so a different climb under a stored key is refused rather than answered with another's rank.
Response repeatAnswer(const Request& request, const Submission& s, const StoredClimb& stored,
                      const std::string& address, ApiContext& context) {
    // These three values are what the verifier replays, so when they match, the stored score holds
    // for this climb too. The name is not compared: a repeat under another name is answered
    // normally and the stored name stays.
    if (s.seed != stored.seed || s.version != stored.version || s.input != stored.input) {
        return refused(request, http::status::conflict, "another climb was sent with this key");
    }
    // Same check and wording as for a first sending in submit, but against the stored score, so a
    // wrong claim is refused here as well.
    if (s.claimedScore && *s.claimedScore != stored.score) {
        return refused(request, http::status::unprocessable_entity,
                       "the climb scores " + std::to_string(stored.score) + ", not " + std::to_string(*s.claimedScore));
    }
    std::fprintf(stderr, "SERVER: repeat of %s from %s\n", stored.id.c_str(), address.c_str());
    return acceptedAnswer(request, stored, context);
}

// Runs from the cheapest check to the dearest. Every attempt takes from the address's allowance
// first, including malformed bodies and repeats.
Response submit(const Request& request, const std::string& address, ApiContext& context) {
    int retryAfter = 0;
    if (!context.limiter.take(address, retryAfter)) {
        Response r = refused(request, http::status::too_many_requests, "too many climbs from this address; wait a little");
        r.set(http::field::retry_after, std::to_string(retryAfter));
        return r;
    }
    Submission s;
    std::string reason;
    if (!parseSubmission(request.body(), s, reason)) return refused(request, http::status::bad_request, reason);
    StorageUnavailable u;
    // Without a key there is nothing to look up, so such a climb goes straight to the replay and
    // gets a row of its own each time.
    if (!s.key.empty()) {
        std::optional<StoredClimb> stored;
        if (!context.storage.findByKey(s.key, stored, u)) return unavailable(request, u);
        if (stored) return repeatAnswer(request, s, *stored, address, context);
    }

    // Unavailable means the climb was not judged, so it gets 503 and a Retry-After. Failed and
    // Refused are answers about the climb itself: 422, or 409 when the version is the wrong one.
    // Only after these branches may v.score be used as the climb's score.
    const Verdict v = context.verifier.verify(s.version, s.seed, s.input);
    if (v.kind == Verdict::Unavailable) {
        std::fprintf(stderr, "SERVER: no verifier: %s\n", v.reason.c_str());
        Response r = refused(request, http::status::service_unavailable, "climbs cannot be checked for a moment; try again");
        r.set(http::field::retry_after, "5");
        return r;
    }
    if (v.kind == Verdict::Failed) return refused(request, http::status::unprocessable_entity, v.reason);
    if (v.kind == Verdict::Refused) {
        return refused(request, v.wrongVersion ? http::status::conflict : http::status::unprocessable_entity, v.reason);
    }
    // A missing claim is fine. One that differs is refused rather than corrected: a claim of 120
    // for a replay of 118 stores nothing.
    if (s.claimedScore && *s.claimedScore != v.score) {
        return refused(request, http::status::unprocessable_entity,
                       "the climb scores " + std::to_string(v.score) + ", not " + std::to_string(*s.claimedScore));
    }
    // The values go in by position, so their order has to follow StoredClimb's fields. The score
    // is the replay's and the name has passed through displayName; the client's raw name is not
    // stored.
    StoredClimb climb{newId(), displayName(s.name), v.score, s.seed, s.version, s.input, nowMillis(), s.key};
    bool inserted = false;
    // The lookup above cannot settle who is first, because another request may insert the same key
    // while this one is being replayed. The insert decides, and inserted tells which request won.
    if (!context.storage.insert(climb, inserted, u)) return unavailable(request, u);
    if (!inserted) {
        // The same climb, sent twice at once (to this server or to another on the same database), was
        // stored first by the other request: the unique key decided, and this one is its repeat.
        std::optional<StoredClimb> stored;
        if (!context.storage.findByKey(s.key, stored, u)) return unavailable(request, u);
        // The insert met the key but the lookup finds no row. Neither acceptance nor a repeat can
        // be claimed, so the client is asked to try again.
        if (!stored) return unavailable(request, StorageUnavailable{"a climb's key was taken and is gone"});
        std::fprintf(stderr, "SERVER: key of %s sent twice at once\n", stored->id.c_str());
        return repeatAnswer(request, s, *stored, address, context);
    }
    std::fprintf(stderr, "SERVER: accepted %s score %d from %s\n", climb.id.c_str(), climb.score, address.c_str());
    return acceptedAnswer(request, climb, context);
}

Response board(const Request& request, const std::string& query, ApiContext& context) {
    long long limit = 10;
    if (auto l = queryValue(query, "limit")) {
        char* end = nullptr;
        limit = std::strtoll(l->c_str(), &end, 10);
        // The end pointer catches trailing text such as "10x", and the empty check is needed
        // because strtoll reads "" as 0 with end at the terminator. A number too big for long long
        // is clamped to the largest value and so fails the range check.
        if (l->empty() || *end != '\0' || limit < 1 || limit > 100) {
            return refused(request, http::status::bad_request, "limit must be a whole number from 1 to 100");
        }
    }
    long long offset = 0;
    json answer = json::object();
    StorageUnavailable u;
    if (auto around = queryValue(query, "around")) {
        std::optional<Standing> standing;
        if (!isId(*around)) return refused(request, http::status::bad_request, "around must be a climb's id");
        if (!context.storage.rankOf(*around, standing, u)) return unavailable(request, u);
        if (!standing) return refused(request, http::status::not_found, "no climb has that id");
        // Puts the climb near the middle of the page. Ranks start at 1 and offsets at 0, hence the
        // -1: rank 50 with limit 10 gives 50 - 1 - 5 = 44. Near the top the result would be
        // negative, as with rank 3 (-3), and is raised to 0.
        offset = std::max(0LL, standing->rank - 1 - limit / 2);
        answer["around"] = json{{"id", *around}, {"rank", standing->rank}};
    }
    std::vector<BoardRow> rows;
    long long total = 0;
    if (!context.storage.board(limit, offset, rows, total, u)) return unavailable(request, u);
    json list = json::array();
    for (const BoardRow& r : rows) list.push_back(row(r));
    answer["climbs"] = list;
    answer["total"] = total;
    return reply(request, http::status::ok, answer);
}

Response climb(const Request& request, const std::string& id, ApiContext& context) {
    // A malformed id gets the same 404 as an unknown one, unlike "around" in board, where it is a
    // bad parameter and gets 400.
    if (!isId(id)) return refused(request, http::status::not_found, "no climb has that id");
    std::optional<StoredClimb> c;
    StorageUnavailable u;
    if (!context.storage.find(id, c, u)) return unavailable(request, u);
    if (!c) return refused(request, http::status::not_found, "no climb has that id");
    return reply(request, http::status::ok,
                 json{{"id", c->id}, {"name", c->name}, {"score", c->score}, {"seed", c->seed},
                      {"version", c->version}, {"input", c->input}, {"time", isoTime(c->created)}});
}

// `p` resolved, when it is a regular file under `root`: a symbolic link inside the root may not lead out of it.
bool resolvedUnder(const std::string& root, const fs::path& p, std::string& path) {
    std::error_code ec;
    // canonical follows symbolic links and fails when the path does not exist, so a missing file
    // ends here as false without an exception.
    const fs::path real = fs::canonical(p, ec);
    if (ec || !fs::is_regular_file(real, ec)) return false;
    const std::string r = real.string();
    // The prefix alone is not enough: with root "/srv/web", the path "/srv/web2/a" also starts
    // with it, and only the '/' test tells them apart. The size test comes first so that
    // r[root.size()] is a real character. Root must be resolved and have no trailing slash, or the
    // comparison fails for files inside it.
    if (r.size() <= root.size() || r.compare(0, root.size(), root) != 0 || r[root.size()] != '/') return false;
    path = r;
    return true;
}

// Judged by the last extension, in any letter case. Callers must pass the original file's path: a
// compressed copy's name ends in its coding's suffix and would fall through to the octet-stream
// default.
const char* contentType(const std::string& path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".wasm", "application/wasm"},
        {".data", "application/octet-stream"}, {".json", "application/json; charset=utf-8"},
        {".webmanifest", "application/manifest+json; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".png", "image/png"}, {".svg", "image/svg+xml"}, {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"}, {".ogg", "audio/ogg"}, {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"}, {".ttf", "font/ttf"},
    };
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [e, type] : kTypes) {
        if (ext == e) return type;
    }
    return "application/octet-stream";
}

// Files come from our own build folder; the largest is the program's module, a few MB. A bound keeps a
// stray huge file in the folder from being read whole into memory by every worker at once.
constexpr std::uintmax_t kMaxServedFileBytes = 64u << 20;

// The whole file, or false when it cannot be read (gone, unreadable, or past the bound).
bool readWhole(const std::string& path, std::string& out) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return false;
    if (size > kMaxServedFileBytes) {
        std::fprintf(stderr, "SERVER: %s is larger than %ju bytes, not served\n", path.c_str(), kMaxServedFileBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string data(static_cast<std::size_t>(size), '\0');
    // A file that shrank since its size was taken makes the read come up short and counts as
    // unreadable. out is assigned only after a full read, so a failed attempt leaves the caller's
    // body as it was.
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) return false;
    out = std::move(data);
    return true;
}

// Every Accept-Encoding line of the request, joined as one list (a client may send the header twice),
// cut off past the bound, where acceptedCodings ignores it anyway.
std::string acceptEncodingOf(const Request& request) {
    std::string joined;
    const auto [first, last] = request.equal_range(http::field::accept_encoding);
    // The size is tested before each line is added, so a list that was cut short is already longer
    // than the bound and cannot pass for a complete one. Two lines "gzip" and "br" become
    // "gzip,br".
    for (auto it = first; it != last && joined.size() <= kMaxAcceptEncodingBytes; ++it) {
        if (!joined.empty()) joined += ',';
        joined.append(it->value().data(), it->value().size());
    }
    return joined;
}

// Returns -1 for anything but a hex digit, which resolveWebFile uses to refuse a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Stops at the first problem, so reason names only that one. out is written only on success, and
// fields not known here are ignored.
bool parseSubmission(const std::string& body, Submission& out, std::string& reason) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
    // tested before any other use of j.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        reason = "the body is not JSON";
        return false;
    }
    if (!j.is_object()) {
        reason = "the body must be a JSON object";
        return false;
    }
    Submission s;
    // An absent optional field returns true and leaves the target empty. A field that is present
    // must be a string even when optional, so null is refused.
    auto text = [&](const char* key, std::string& into, bool needed) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (needed) reason = std::string("\"") + key + "\" is missing";
            return !needed;
        }
        if (!it->is_string()) {
            reason = std::string("\"") + key + "\" must be a string";
            return false;
        }
        into = it->get<std::string>();
        return true;
    };
    if (!text("version", s.version, true) || !text("input", s.input, true) || !text("name", s.name, false)) return false;
    auto seed = j.find("seed");
    if (seed == j.end() || !seed->is_number_integer()) {
        reason = "\"seed\" must be a whole number";
        return false;
    }
    // The JSON library keeps non-negative integers as unsigned 64-bit, and reading one above
    // LLONG_MAX as long long would turn it into a different, negative seed. Numbers too big even
    // for that are parsed as floating point and already refused above.
    if (seed->is_number_unsigned() && seed->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
        reason = "\"seed\" is too large";
        return false;
    }
    s.seed = seed->get<long long>();
    if (auto score = j.find("score"); score != j.end()) {
        if (!score->is_number_integer()) {
            reason = "\"score\" must be a whole number";
            return false;
        }
        s.claimedScore = score->get<long long>();
    }
    if (!text("key", s.key, false)) return false;
    // Tests for presence, not for a non-empty string: "key": "" is refused for its length. An
    // empty key in a parsed Submission therefore means only that none was sent.
    if (j.contains("key") && !isClimbKey(s.key)) {
        reason = "\"key\" must be " + std::to_string(kMinKeyLength) + " to " + std::to_string(kMaxKeyLength) +
                 " letters, digits, '-' or '_'";
        return false;
    }
    if (s.name.size() > 1024) {
        reason = "the name is too long";
        return false;
    }
    out = std::move(s);
    return true;
}

// Decodes first and checks afterwards, so an escaped form such as "%2e%2e" is seen as "..".
// Decoding is done once: "%252e" becomes the literal text "%2e".
bool resolveWebFile(const std::string& root, const std::string& target, std::string& path) {
    // The query is cut off before decoding, so an escaped "%3F" stays part of the file name.
    std::string raw = target.substr(0, target.find_first_of("?#"));
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%') {
            // Both digits must be there: "%4" at the end or "%zz" refuses the whole target. For
            // "%41" the line below computes 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= raw.size() + 0 || hexValue(raw[i + 1]) < 0 || hexValue(raw[i + 2]) < 0) return false;
            decoded += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            i += 2;
        } else {
            decoded += raw[i];
        }
    }
    // A NUL would end the path early in the system's C calls, so the file opened would not be the
    // one checked.
    if (decoded.empty() || decoded[0] != '/' || decoded.find('\0') != std::string::npos ||
        decoded.find('\\') != std::string::npos) {
        return false;
    }
    // No segment may climb out: ".." is refused before anything touches the file system.
    std::istringstream segments(decoded);
    // Whole segments are compared, so a name like "a..b" remains allowed.
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        if (segment == "..") return false;
    }
    // The leading slash is dropped because joining an absolute path to root would replace root
    // instead of extending it. For "/" nothing is left, the result is the root directory itself,
    // and index.html is served.
    fs::path p = fs::path(root) / decoded.substr(1);
    std::error_code ec;
    if (fs::is_directory(p, ec)) p /= "index.html";
    return resolvedUnder(root, p, path);
}

// An empty root, a refused target and a missing file all give the same 404.
Response webFile(const Request& request, const std::string& root) {
    std::string path;
    if (root.empty() || !resolveWebFile(root, std::string(request.target()), path)) {
        return refused(request, http::status::not_found, "not found");
    }
    Response r{http::status::ok, request.version()};
    // The copy's name is the resolved file's plus a suffix, never the request's, and it too must lie
    // under the root; a copy that is missing or cannot be read leaves the next choice.
    bool read = false;
    // Takes the codings in the order acceptedCodings gives them and stops at the first copy that
    // can be read. Content-Encoding is set only once the body holds that copy, so the header and
    // the bytes agree.
    for (const ContentCoding coding : acceptedCodings(acceptEncodingOf(request))) {
        std::string copy;
        if (resolvedUnder(root, path + copySuffix(coding), copy) && readWhole(copy, r.body())) {
            r.set(http::field::content_encoding, codingName(coding));
            read = true;
            break;
        }
    }
    // The original is read only when no copy was. A file that vanished after it was resolved, or
    // is past the size bound, becomes a 404.
    if (!read && !readWhole(path, r.body())) return refused(request, http::status::not_found, "not found");
    // The type comes from the original's path even when a copy is sent, since the browser sees the
    // type of the decoded content. With "no-cache" a cache may keep the file but has to check it
    // again before using it.
    r.set(http::field::content_type, contentType(path));
    r.set(http::field::cache_control, "no-cache");
    // No cache may hand one client's copy to another that did not ask for it.
    r.set(http::field::vary, "Accept-Encoding");
    r.keep_alive(request.keep_alive());
    r.prepare_payload();
    return r;
}

// The order of the tests matters: the exact API paths come first, then the id prefix, then a catch
// for the rest of "/api/", so a mistyped call gets a JSON 404 and is not looked up as a file.
Response handleRequest(const Request& request, const std::string& address, ApiContext& context) {
    const std::string target(request.target());
    const std::size_t q = target.find('?');
    const std::string route = target.substr(0, q);
    const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
    const bool get = request.method() == http::verb::get || request.method() == http::verb::head;

    if (route == "/healthz") {
        if (!get) return refused(request, http::status::method_not_allowed, "use GET");
        return reply(request, http::status::ok, json{{"ok", true}});
    }
    if (route == "/api/climbs") {
        if (request.method() != http::verb::post) return refused(request, http::status::method_not_allowed, "use POST");
        return submit(request, address, context);
    }
    if (route == "/api/board") {
        if (!get) return refused(request, http::status::method_not_allowed, "use GET");
        return board(request, query, context);
    }
    if (route.rfind("/api/climbs/", 0) == 0) {
        if (!get) return refused(request, http::status::method_not_allowed, "use GET");
        // 12 is the length of "/api/climbs/". With nothing after it the id is empty and climb
        // answers 404.
        return climb(request, route.substr(12), context);
    }
    if (route.rfind("/api/", 0) == 0) return refused(request, http::status::not_found, "no such call");
    if (!get) return refused(request, http::status::method_not_allowed, "use GET");
    return webFile(request, context.webRoot);
}

}  // namespace bop42server
