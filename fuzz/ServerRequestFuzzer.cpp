// Any bytes as what a stranger sends the world board: a submission's body, a file's path under the web
// root. Never a crash; a body is either refused with a reason or read into a submission whose name,
// cleaned for display, is valid UTF-8 of at most eight characters with nothing a board should not draw,
// and whose key, if any, is plain and of a bounded length;
// a path either names nothing or a file inside the root (no "..", no symbolic link out of it); an
// Accept-Encoding header gets the file or one of its copies, never a copy that leads out of the root.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Utf8.h"
#include "server/Api.h"
#include "server/DisplayName.h"
#include "server/Precompressed.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "server request: %s: %s\n", what, detail.c_str());
    std::abort();
}

// A web root with a page and its two copies, a folder and links that lead out of it (one as a script's
// brotli copy).
const std::string& webRoot() {
    static const std::string root = [] {
        const fs::path base = fs::temp_directory_path() / ("bop42-fuzz-web-" + std::to_string(::getpid()));
        fs::create_directories(base / "root" / "sub");
        std::ofstream(base / "root" / "index.html") << "page";
        std::ofstream(base / "root" / "index.html.br") << "brotli page";
        std::ofstream(base / "root" / "index.html.gz") << "gzip page";
        std::ofstream(base / "root" / "sub" / "a.js") << "script";
        std::ofstream(base / "root" / "sub" / "a.js.gz") << "gzip script";
        std::ofstream(base / "secret.txt") << "secret";
        std::error_code ec;
        fs::create_symlink(base / "secret.txt", base / "root" / "link.txt", ec);
        fs::create_symlink(base / "secret.txt", base / "root" / "sub" / "a.js.br", ec);
        return fs::canonical(base / "root").string();
    }();
    return root;
}

void checkName(const std::string& raw) {
    const std::string shown = bop42server::displayName(raw);
    if (!sprig::utf8::isValid(shown)) fail("a shown name is not UTF-8", shown);
    if (sprig::utf8::length(shown) > 8) fail("a shown name is longer than eight characters", shown);
    for (char32_t c : sprig::utf8::decode(shown)) {
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) ||
            c == 0x2028 || c == 0x2029) {
            fail("a shown name keeps a character no board should draw", shown);
        }
    }
}

// A key goes into the board's index as it is: plain characters of a bounded length, or none.
void checkKey(const std::string& key) {
    if (key.empty()) return;
    if (key.size() < bop42server::kMinKeyLength || key.size() > bop42server::kMaxKeyLength) fail("a key's length", key);
    if (key.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") != std::string::npos) {
        fail("a key with a character that is not plain", key);
    }
}

// The header chooses among the copies, and every answer is the file or one of its copies, as it says.
void checkEncoding(const std::string& header) {
    const auto codings = bop42server::acceptedCodings(header);
    if (codings.size() > 2 || (codings.size() == 2 && codings[0] == codings[1])) fail("codings chosen twice", header);
    struct Served {
        const char* target;
        const char* plain;
        const char* brotli;  // nullptr: no copy of its own under the root
        const char* gzip;
    };
    for (const Served& f : {Served{"/", "page", "brotli page", "gzip page"},
                            Served{"/sub/a.js", "script", nullptr, "gzip script"}}) {
        bop42server::Request request{bop42server::http::verb::get, f.target, 11};
        request.set(bop42server::http::field::accept_encoding, header);
        const auto r = bop42server::webFile(request, webRoot());
        const std::string coding(r[bop42server::http::field::content_encoding]);
        const char* expected = coding == "br" ? f.brotli : coding == "gzip" ? f.gzip
                             : coding.empty()  ? f.plain : nullptr;
        if (r.result_int() != 200 || expected == nullptr || r.body() != expected) {
            fail("a file or copy not as named", header);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            bop42server::Submission s;
            std::string reason;
            if (bop42server::parseSubmission(text, s, reason)) {
                checkName(s.name);
                checkKey(s.key);
            } else if (reason.empty()) {
                fail("a refusal without a reason", text);
            }
            break;
        }
        case 1: checkName(text); break;
        case 3: checkEncoding(text); break;
        default: {
            std::string path;
            if (bop42server::resolveWebFile(webRoot(), text, path)) {
                if (path.compare(0, webRoot().size() + 1, webRoot() + "/") != 0) fail("a path outside the root", path);
                if (path.find("secret") != std::string::npos) fail("the link out of the root was followed", path);
            }
        }
    }
    return 0;
}
