/*
 * Turns a whole JSON text into a tree of JsonValue by recursive descent. parse makes one reader,
 * whose pos_ is the single cursor that the helpers move forward. value looks at the next
 * character, picks the rule for it and calls itself for nested elements, while string and number
 * consume their own tokens. Nothing backtracks, so a mismatch goes straight to fail, which throws
 * with the cursor's offset.
 */
#pragma once
// A small strict JSON reader for tests that check the documents the program writes (--dump).
// Header-only; throws std::runtime_error with the offset on anything that is not JSON.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bop42test {

// Only the member that matches kind is filled in; the others keep their defaults, so find on a
// non-object gives null and a parsed false needs no assignment.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> array;
    std::vector<std::pair<std::string, JsonValue>> object;  // in document order

    const JsonValue* find(const std::string& key) const {
        // Duplicate keys all stay in the vector and the first one wins: for {"a":1,"a":2} the
        // result is 1. The pointer leads into this value and lasts only while object is unchanged.
        for (const auto& [k, v] : object) {
            if (k == key) return &v;
        }
        return nullptr;
    }
    const JsonValue& at(const std::string& key) const {
        if (const JsonValue* v = find(key)) return *v;
        throw std::runtime_error("no key " + key);
    }
};

class JsonReader {
public:
    static JsonValue parse(const std::string& text) {
        JsonReader r(text);
        r.space();
        JsonValue v = r.value(0);
        r.space();
        // Without this, a text such as 1 2 would pass as 1.
        if (r.pos_ != text.size()) r.fail("trailing characters");
        return v;
    }

private:
    explicit JsonReader(const std::string& text) : text_(text) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(pos_));
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no token, so callers can compare without a bounds check and a
    // cut-off document fails as an ordinary mismatch.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    void space() {
        while (!atEnd() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) ++pos_;
    }
    void literal(const char* word) {
        for (const char* p = word; *p; ++p) expect(*p);
    }

    JsonValue value(int depth) {
        // The outermost value has depth 0, so depth 200 is still read and 201 fails; this bounds
        // the recursion on the stack.
        if (depth > 200) fail("too deep");
        JsonValue v;
        switch (peek()) {
            case '{': {
                v.kind = JsonValue::Kind::Object;
                ++pos_;
                space();
                if (peek() == '}') { ++pos_; return v; }
                for (;;) {
                    space();
                    std::string key = string();
                    space();
                    expect(':');
                    space();
                    v.object.emplace_back(std::move(key), value(depth + 1));
                    space();
                    // After a comma the loop demands another key, so {"a":1,} fails at the brace,
                    // inside string().
                    if (peek() == ',') { ++pos_; continue; }
                    expect('}');
                    return v;
                }
            }
            case '[': {
                v.kind = JsonValue::Kind::Array;
                ++pos_;
                space();
                if (peek() == ']') { ++pos_; return v; }
                for (;;) {
                    space();
                    v.array.push_back(value(depth + 1));
                    space();
                    if (peek() == ',') { ++pos_; continue; }
                    expect(']');
                    return v;
                }
            }
            case '"': v.kind = JsonValue::Kind::String; v.string = string(); return v;
            case 't': literal("true"); v.kind = JsonValue::Kind::Bool; v.boolean = true; return v;
            case 'f': literal("false"); v.kind = JsonValue::Kind::Bool; return v;
            case 'n': literal("null"); return v;
            // Whatever no other case claims lands here, even empty input or a stray ], and
            // number() rejects it unless it starts like a number.
            default: v.kind = JsonValue::Kind::Number; v.number = number(); return v;
        }
    }

    double number() {
        const std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        // A leading zero stands alone: for 01 the token is 0, and the caller then fails on the 1.
        if (peek() == '0') ++pos_;
        else if (peek() >= '1' && peek() <= '9') { while (peek() >= '0' && peek() <= '9') ++pos_; }
        else fail("bad value");
        if (peek() == '.') {
            ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("bad fraction");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("bad exponent");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        return std::stod(text_.substr(start, pos_ - start));
    }

    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            // Three bytes carry the top 4, middle 6 and low 6 bits: U+20AC gives E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::uint32_t hex4() {
        // Each digit shifts the earlier ones up by four bits, so 20AC builds up as 2, 20, 20A,
        // 20AC.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            ++pos_;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }

    std::string string() {
        expect('"');
        std::string out;
        for (;;) {
            if (atEnd()) fail("unterminated string");
            // Unsigned, so that bytes of 0x80 and up, as in UTF-8 text, are not negative; they
            // pass the control character test below and are copied unchanged.
            const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"') return out;
            if (c < 0x20) fail("raw control character in string");
            if (c != '\\') { out += static_cast<char>(c); continue; }
            const char e = peek();
            ++pos_;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t cp = hex4();
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        expect('\\');
                        expect('u');
                        const std::uint32_t lo = hex4();
                        if (lo < 0xDC00 || lo > 0xDFFF) fail("bad surrogate pair");
                        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: fail("bad escape");
            }
        }
    }

    // A reference, not a copy: the text must outlive the reader, which holds because parse keeps
    // its reader local.
    const std::string& text_;
    std::size_t pos_ = 0;
};

}  // namespace bop42test
