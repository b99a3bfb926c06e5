// Which copy of a browser build's file a client gets: the Accept-Encoding choice over friendly and hostile
// headers, then the copy itself as webFile answers it from a small web root.
#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server/Api.h"
#include "server/Precompressed.h"

namespace {

using bop42server::ContentCoding;
namespace fs = std::filesystem;
constexpr ContentCoding kBr = ContentCoding::Brotli;
constexpr ContentCoding kGzip = ContentCoding::Gzip;

// One row of the table: a header value and the codings it must yield, best first. An empty list
// means that neither coding may be used.
struct Header {
    std::string acceptEncoding;
    std::vector<ContentCoding> accepted;
};

TEST(AcceptEncoding, ChoosesTheCodingsTheClientAcceptsBestFirst) {
    // The row with a NUL in it passes its length, 9, since a plain literal would end at the NUL
    // and test "br" alone. The last two rows sit on either side of the length bound: the full
    // number of spaces plus "br" is two bytes over and yields nothing, while two spaces fewer fits
    // exactly and is read.
    const Header cases[] = {
        {"", {}},
        {"gzip, deflate, br, zstd", {kBr, kGzip}},  // Chromium's
        {"gzip, deflate", {kGzip}},
        {"br", {kBr}},
        {"BR, GZip", {kBr, kGzip}},
        {"x-gzip", {kGzip}},
        {"identity", {}},
        {"deflate, zstd", {}},
        // Weights: q=0 refuses, the higher weight goes first, brotli first at the same weight.
        {"br;q=0, gzip", {kGzip}},
        {"br;q=0.0, gzip;q=0.000", {}},
        {"gzip;q=1, br;q=0.5", {kGzip, kBr}},
        {"br;q=0.5, gzip;q=0.5", {kBr, kGzip}},
        {"gzip;q=0.001", {kGzip}},
        {"br;Q=1.", {kBr}},
        // "*" is every coding not named: named ones keep their own weight.
        {"*", {kBr, kGzip}},
        {"*;q=0", {}},
        {"*;q=0, gzip", {kGzip}},
        {"br;q=0, *", {kGzip}},
        {"*;q=0.2, br;q=0.1", {kGzip, kBr}},
        // Named twice: the lower weight.
        {"br, br;q=0, gzip", {kGzip}},
        // Odd but lawful spacing and empty entries.
        {"  br ;  q=0.8 ,\tgzip\t", {kGzip, kBr}},
        {",,, br,,", {kBr}},
        // Entries that cannot be read count for nothing.
        {"br;q=2, gzip", {kGzip}},
        {"br;q=-1", {}},
        {"br;q=0.5000", {}},
        {"br;q=1.001", {}},
        {"br;q=abc, gzip;q=", {}},
        {"br;q = 0.5", {}},
        {"br;level=5", {}},
        {"br;q=0.5;q=1", {}},
        {"b r, gz ip", {}},
        {"br=1, ;q=1, gzip", {kGzip}},
        {std::string("br\0, gzip", 9), {kGzip}},
        {"\xc3\xa9, br", {kBr}},
        {"br\r\n, gzip", {kGzip}},
        // Past the bound, nothing is read at all.
        {std::string(bop42server::kMaxAcceptEncodingBytes, ' ') + "br", {}},
        {std::string(bop42server::kMaxAcceptEncodingBytes - 2, ' ') + "br", {kBr}},
    };
    for (const Header& c : cases) {
        // Comparing vectors checks order as well as content. For "*;q=0.2, br;q=0.1", brotli keeps
        // its own 0.1 and gzip takes 0.2 from the star, so gzip must come first.
        EXPECT_EQ(bop42server::acceptedCodings(c.acceptEncoding), c.accepted) << '"' << c.acceptEncoding << '"';
    }
}

std::string brotli(const std::string& data) {
    // The buffer starts at the encoder's worst-case size, because a one-shot compress cannot grow
    // it.
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    // Goes in as the room available and comes out as the number of bytes written.
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                                      reinterpret_cast<const uint8_t*>(data.data()), &size,
                                      reinterpret_cast<uint8_t*>(out.data())));
    // Cuts the unused tail, which would otherwise be written to the .br file as trailing zeros.
    out.resize(size);
    return out;
}

// The caller must give at least the decoded length as size: with less room the decoder does not
// report success.
std::string unbrotli(const std::string& data, std::size_t size) {
    std::string out(size, '\0');
    std::size_t got = out.size();
    EXPECT_EQ(BrotliDecoderDecompress(data.size(), reinterpret_cast<const uint8_t*>(data.data()), &got,
                                      reinterpret_cast<uint8_t*>(out.data())),
              BROTLI_DECODER_RESULT_SUCCESS);
    out.resize(got);
    return out;
}

void write(const fs::path& path, const std::string& data) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read at once. Binary mode keeps compressed bytes unchanged.
    std::ofstream(path, std::ios::binary) << data;
}

class WebFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        const fs::path tmp = fs::temp_directory_path() / ("bop42-web-" + std::to_string(::getpid()));
        fs::create_directories(tmp / "web");
        base_ = tmp;
        // canonical fails on a path that does not exist, so the folder is made first.
        root_ = fs::canonical(tmp / "web").string();
        // Two hundred nearly equal lines compress well, which the size comparison in the brotli
        // test depends on.
        for (int i = 0; i < 200; ++i) {
            script_ += "var floor" + std::to_string(i) + " = climb(" + std::to_string(i) + ");\n";
        }
        write(fs::path(root_) / "boot.js", script_);
        write(fs::path(root_) / "boot.js.br", brotli(script_));
        // Not real gzip data: the tests only compare the body, so a recognisable text is enough to
        // show which copy was answered.
        write(fs::path(root_) / "boot.js.gz", "the gzip copy");
        // Lies one level above the web root, as the target for the link and for the "/../"
        // request.
        write(base_ / "secret.br", "outside the root");
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not report a failed removal by throwing out of
        // TearDown.
        fs::remove_all(base_, ignored);
    }
    // Each string becomes a header line of its own, and an empty list sends no Accept-Encoding at
    // all. The 11 is HTTP/1.1.
    bop42server::Response get(const std::string& target, const std::vector<std::string>& acceptEncoding) {
        bop42server::Request request{bop42server::http::verb::get, target, 11};
        // insert adds a line beside those of the same name, where set would replace them and leave
        // just the last.
        for (const std::string& line : acceptEncoding) request.insert(bop42server::http::field::accept_encoding, line);
        return bop42server::webFile(request, root_);
    }
    fs::path base_;
    std::string root_;
    std::string script_;
};

TEST_F(WebFile, ABrotliCopyDecodesToTheFileWithItsHeaders) {
    // The query is not part of the name on disk, so finding boot.js also shows that it is dropped.
    const auto r = get("/boot.js?build=1", {"gzip, deflate, br, zstd"});
    EXPECT_EQ(r.result_int(), 200);
    EXPECT_EQ(r[bop42server::http::field::content_encoding], "br");
    EXPECT_EQ(r[bop42server::http::field::content_type], "text/javascript; charset=utf-8");
    EXPECT_EQ(r[bop42server::http::field::vary], "Accept-Encoding");
    EXPECT_EQ(r[bop42server::http::field::content_length], std::to_string(r.body().size()));
    EXPECT_LT(r.body().size(), script_.size());
    EXPECT_EQ(unbrotli(r.body(), script_.size()), script_);
}

TEST_F(WebFile, AMissingOrUnusableCopyFallsBackToTheNext) {
    struct Case {
        const char* what;
        std::vector<std::string> acceptEncoding;
        const char* encoding;  // "": the file as it is
        std::string body;
    };
    // A missing field reads as an empty string, so "" for the encoding also matches an answer
    // without Content-Encoding. Vary is expected even with the plain file, since that choice too
    // depended on the request header.
    auto check = [&](const Case& c) {
        const auto r = get("/boot.js", c.acceptEncoding);
        EXPECT_EQ(r.result_int(), 200) << c.what;
        EXPECT_EQ(r[bop42server::http::field::content_encoding], c.encoding) << c.what;
        EXPECT_EQ(r[bop42server::http::field::content_type], "text/javascript; charset=utf-8") << c.what;
        EXPECT_EQ(r[bop42server::http::field::vary], "Accept-Encoding") << c.what;
        EXPECT_EQ(r.body(), c.body) << c.what;
    };
    const fs::path br = fs::path(root_) / "boot.js.br";
    check({"no header: the file", {}, "", script_});
    // Brotli is on disk here, so gzip wins by weight alone, 0.5 against 0.1; reading just the
    // second line would give brotli.
    check({"the header twice counts as one list", {"gzip;q=0.5", "br;q=0.1"}, "gzip", "the gzip copy"});
    check({"gzip refused, br not named", {"gzip;q=0"}, "", script_});

    // From here on each step alters the folder the previous one left, so the order of the checks
    // matters.
    fs::remove(br);
    check({"no .br: the .gz", {"br, gzip"}, "gzip", "the gzip copy"});
    check({"no .br and no gzip accepted: the file", {"br"}, "", script_});

    fs::create_directory(br);
    check({"a .br that is a folder: the .gz", {"br, gzip"}, "gzip", "the gzip copy"});
    // The folder is empty, so remove can delete it and free the name for the link.
    fs::remove(br);

    // The link's target exists and is readable; if it were followed, the body would be "outside
    // the root" and the check would fail.
    fs::create_symlink(base_ / "secret.br", br);
    check({"a .br leading out of the root: the .gz", {"br, gzip"}, "gzip", "the gzip copy"});

    fs::remove(fs::path(root_) / "boot.js.gz");
    check({"a .br leading out and no .gz: the file", {"br, gzip"}, "", script_});
}

TEST_F(WebFile, ACopyIsServedOnlyBesideItsFileUnderTheRoot) {
    // A copy is found only beside a file: the name of one that is not there gets nothing.
    write(fs::path(root_) / "gone.js.br", brotli("gone"));
    EXPECT_EQ(get("/gone.js", {"br"}).result_int(), 404);
    // secret.br does exist above the root, yet the request must not reach it.
    EXPECT_EQ(get("/../secret", {"br"}).result_int(), 404);
}

}  // namespace
