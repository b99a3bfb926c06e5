/*
 * Converts between script lines and input events, in both directions. Reading goes from
 * loadInputScript, which takes in the file, to parseInputScript, which cuts it into lines and
 * sorts the result, to parseLine, which turns a line into events. Writing goes from
 * InputRecorder::record through the filter to formatInputLine. What formatInputLine writes has to
 * stay readable by parseLine, so a change to one needs the matching change in the other. The
 * recorder is opened, given its header lines, fed events and then finished; file_ and writeErrno_
 * decide whether a call still writes.
 */
#include "engine/runner/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/base/DecimalText.h"
#include "engine/base/OutputFile.h"
#include "engine/base/Utf8.h"
#include "engine/events/KeyboardTilt.h"

namespace sprig {
namespace {

// Far beyond any run, and small enough that "the next frame" of a tap never overflows.
constexpr std::uint64_t kMaxFrame = 1ull << 40;
// An hour of recorded play is a few megabytes at most (a tilt line a frame while steering).
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

struct KeyName {
    const char* name;
    KeyCode code;
};
// Both directions use this table: parseLine looks up a code by name, keyName a name by code. The
// names in the unknown key message are written out by hand and have to follow it.
constexpr KeyName kKeys[] = {
    {"back", KeyCode::Back},   {"enter", KeyCode::Enter}, {"backspace", KeyCode::Backspace},
    {"left", KeyCode::Left},   {"right", KeyCode::Right}, {"up", KeyCode::Up},
    {"down", KeyCode::Down},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A token quoted for an error message: short, printable ASCII only.
std::string shown(std::string_view token) {
    std::string s = "'";
    for (std::size_t i = 0; i < token.size() && i < 32; ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        s += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (token.size() > 32) s += "...";
    return s + "'";
}

// Splits a line into tokens at blanks, remembering where each starts (for the text verb's rest of line).
struct Tokens {
    // The views point into the caller's line, so they are valid only as long as its storage.
    std::vector<std::string_view> words;
    std::vector<std::size_t> starts;
};

Tokens tokenize(std::string_view line) {
    Tokens t;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        t.words.push_back(line.substr(start, i - start));
        t.starts.push_back(start);
    }
    return t;
}

// Accepts digits only, so signs fail before the conversion. Twenty digits can still exceed 64
// bits, which from_chars reports as an error. A number above kMaxFrame, 1099511627776, is refused
// as well, which leaves room for the frame + 1 of a tap.
bool parseFrame(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out <= kMaxFrame;
}

// The whole token must be consumed, so a number with trailing characters fails, and an infinite or
// NaN result is refused before it can reach an event.
bool parseNumber(std::string_view text, float& out) {
    if (text.empty() || text.size() > 64) return false;
    auto [ptr, ec] = readDecimal(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// Undoes the escapes that formatInputLine writes. A backslash consumes the character after it, so
// two backslashes followed by n yield one backslash and the letter n, not a newline.
bool unescapeText(std::string_view raw, std::string& out, std::string& reason) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= raw.size()) {
            reason = "text ends with a lone backslash (write \\\\ for one)";
            return false;
        }
        const char e = raw[++i];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 's': out += ' '; break;
            case '\\': out += '\\'; break;
            default:
                // shown returns the character in quotes, as in 'q'; substr(1, 1) takes out just
                // the q, or the ? that stands for an unprintable byte.
                reason = "unknown escape \\" + shown(std::string_view(&raw[i], 1)).substr(1, 1) +
                         " in text (known: \\n \\t \\r \\s \\\\)";
                return false;
        }
    }
    // The escapes add only ASCII, so a failure here comes from the raw bytes of the line.
    if (!utf8::isValid(out)) {
        reason = "text is not valid UTF-8";
        return false;
    }
    return true;
}

// Parses one non-blank, non-comment line into one or two events.
bool parseLine(std::string_view line, std::vector<ScriptedEvent>& out, std::string& reason) {
    const Tokens t = tokenize(line);
    std::uint64_t frame = 0;
    // words[0] exists because parseInputScript passes on only lines with a non-blank character.
    if (!parseFrame(t.words[0], frame)) {
        reason = "bad frame number " + shown(t.words[0]) + " (want a whole number from 0)";
        return false;
    }
    if (t.words.size() < 2) {
        reason = "missing event after frame " + std::to_string(frame);
        return false;
    }
    const std::string_view verb = t.words[1];
    auto push = [&](std::uint64_t f, const InputEvent& e) { out.push_back({f, e}); };

    if (verb == "text") {
        // The rest of the line after one blank is the text, blanks and '#' included.
        const std::size_t start = t.starts[1] + verb.size() + 1;
        // For "50 text hi" the verb starts at 3, so start is 3 + 4 + 1 = 8 and the text is hi. The
        // word count catches a rest made of blanks alone, which has to be written with \s.
        if (start >= line.size() || t.words.size() < 3) {
            reason = "text needs a STRING";
            return false;
        }
        InputEvent e;
        e.type = InputType::Text;
        if (!unescapeText(line.substr(start), e.text, reason)) return false;
        push(frame, e);
        return true;
    }

    // Every other verb has a fixed number of arguments, then at most a '#' comment.
    std::size_t argc = 0;
    if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") argc = 2;
    else if (verb == "tilt" || verb == "key" || verb == "keydown" || verb == "keyup") argc = 1;
    else if (verb == "background" || verb == "foreground" || verb == "quit") argc = 0;
    else {
        reason = "unknown event " + shown(verb) +
                 " (known: tap down move up tilt key keydown keyup text background foreground quit)";
        return false;
    }
    std::size_t given = t.words.size() - 2;
    // A token that starts with # ends the arguments. In "12 tap 320 480 # go" it is word 4, so
    // given is 2; in "12 tap 320 #480" it is word 3, so given is 1 and the line is refused.
    for (std::size_t i = 2; i < t.words.size(); ++i) {
        if (t.words[i][0] == '#') {
            given = i - 2;
            break;
        }
    }
    if (given < argc) {
        if (argc == 2) reason = std::string(verb) + " needs X Y";
        else if (verb == "tilt") reason = "tilt needs AX";
        else if (verb == "key") reason = "key needs a key name (back, enter, ...)";
        else reason = std::string(verb) + " needs left or right";
        return false;
    }
    // words[2 + argc] is the first surplus token: for "80 quit now" that is words[2], now.
    if (given > argc) {
        reason = "unexpected " + shown(t.words[2 + argc]) + " after " + std::string(verb);
        return false;
    }

    InputEvent e;
    if (argc == 2) {
        if (!parseNumber(t.words[2], e.x)) {
            reason = "bad X " + shown(t.words[2]);
            return false;
        }
        if (!parseNumber(t.words[3], e.y)) {
            reason = "bad Y " + shown(t.words[3]);
            return false;
        }
        // A tap gives two events with the same x and y, the release one frame after the press. The
        // release can therefore be pushed ahead of events for earlier frames, which the sort in
        // parseInputScript puts right.
        if (verb == "tap") {
            e.type = InputType::TouchDown;
            push(frame, e);
            e.type = InputType::TouchUp;
            push(frame + 1, e);
            return true;
        }
        e.type = verb == "down" ? InputType::TouchDown : verb == "move" ? InputType::TouchMove : InputType::TouchUp;
        push(frame, e);
        return true;
    }
    if (verb == "tilt") {
        if (!parseNumber(t.words[2], e.ax)) {
            reason = "bad AX " + shown(t.words[2]);
            return false;
        }
        e.type = InputType::Tilt;
        push(frame, e);
        return true;
    }
    // Press and release carry the same frame; the stable sort keeps the press first.
    if (verb == "key") {
        for (const KeyName& k : kKeys) {
            if (t.words[2] == k.name) {
                e.key = k.code;
                e.type = InputType::KeyDown;
                push(frame, e);
                e.type = InputType::KeyUp;
                push(frame, e);
                return true;
            }
        }
        reason = "unknown key " + shown(t.words[2]) + " (known: back enter backspace left right up down)";
        return false;
    }
    if (verb == "keydown" || verb == "keyup") {
        // The steering keys alone are held down across frames.
        for (const KeyName& k : kKeys) {
            if (t.words[2] == k.name && KeyboardTilt::steers(k.code)) {
                e.key = k.code;
                e.type = verb == "keydown" ? InputType::KeyDown : InputType::KeyUp;
                push(frame, e);
                return true;
            }
        }
        reason = std::string(verb) + " takes left or right, not " + shown(t.words[2]);
        return false;
    }
    // Three verbs are left here, so quit needs no test of its own.
    e.type = verb == "background" ? InputType::Background
           : verb == "foreground" ? InputType::Foreground
                                  : InputType::Quit;
    push(frame, e);
    return true;
}

std::string formatNumber(float v) {
    char buf[32];
    auto [ptr, ec] = writeShortest(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

// Returns null for a code without a name; formatInputLine then gives an empty line and record
// writes nothing.
const char* keyName(KeyCode code) {
    for (const KeyName& k : kKeys) {
        if (k.code == code) return k.name;
    }
    return nullptr;
}

}  // namespace

// Collects into a local list and moves it to out at the end, so a failed parse leaves out empty,
// not half filled. The line number in error counts from 1 and includes blank and comment lines.
bool parseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error) {
    out.clear();
    error.clear();
    std::vector<ScriptedEvent> events;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    // With pos <= size the loop also visits the empty piece after a final newline: a script of one
    // letter and a newline gives that line, then an empty one at pos 2 that sets last. An empty
    // script succeeds with no events.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        ++lineNo;
        const bool last = end == text.size();
        pos = end + 1;
        // Drops the carriage return of a CRLF ending, which would otherwise become part of the
        // last token or of the text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Tested before comments are recognised, so a NUL byte in a comment also fails the script.
        if (line.find('\0') != std::string_view::npos) {
            error = std::to_string(lineNo) + ": NUL byte in line";
            return false;
        }
        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first < line.size() && line[first] != '#') {
            std::string reason;
            if (!parseLine(line, events, reason)) {
                error = std::to_string(lineNo) + ": " + reason;
                return false;
            }
        }
        if (last) break;
    }
    // Sorting matters even when the lines are in frame order: a tap at 12 followed by a key at 12
    // gives frames 12, 13, 12, 12. Stability keeps events of the same frame in the order they were
    // pushed.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    out = std::move(events);
    return true;
}

bool loadInputScript(const std::string& file, std::vector<ScriptedEvent>& out, std::string& error) {
    // Only a plain file of a sane size: a directory, a pipe or a device (/dev/zero) would throw, block or
    // fill memory.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec) {
        error = "INPUT: " + file + ": cannot read (" + ec.message() + ")";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "INPUT: " + file + ": not a regular file";
        return false;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        error = "INPUT: " + file + ": cannot read (" + std::strerror(errno) + ")";
        return false;
    }
    std::string text;
    // Reading stops once the text has passed the limit, so it holds at most the limit plus one
    // buffer. A file of exactly kMaxScriptBytes is still accepted.
    char buf[65536];
    std::size_t n = 0;
    while (text.size() <= kMaxScriptBytes && (n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
    const bool failed = std::ferror(in) != 0;
    // Saved before fclose, which may overwrite errno.
    const int readErrno = errno;
    std::fclose(in);
    if (failed) {
        error = "INPUT: " + file + ": cannot read (" + std::strerror(readErrno) + ")";
        return false;
    }
    if (text.size() > kMaxScriptBytes) {
        error = "INPUT: " + file + ": too large (more than " + std::to_string(kMaxScriptBytes >> 20) + " MiB)";
        return false;
    }
    std::string reason;
    // reason already begins with the line number, so the message reads like INPUT: play.txt:3: bad
    // X 'abc'.
    if (!parseInputScript(text, out, reason)) {
        error = "INPUT: " + file + ":" + reason;
        return false;
    }
    return true;
}

std::string formatInputLine(std::uint64_t frame, const InputEvent& event) {
    const std::string f = std::to_string(frame) + " ";
    switch (event.type) {
        case InputType::TouchDown: return f + "down " + formatNumber(event.x) + " " + formatNumber(event.y);
        case InputType::TouchMove: return f + "move " + formatNumber(event.x) + " " + formatNumber(event.y);
        case InputType::TouchUp: return f + "up " + formatNumber(event.x) + " " + formatNumber(event.y);
        case InputType::Tilt: return f + "tilt " + formatNumber(event.ax);
        // Press and release of a key that does not steer give the same key line, which replays as
        // a press and a release. Written for both it would double the key, so RecordedInputFilter
        // drops the press.
        case InputType::KeyDown:
        case InputType::KeyUp: {
            const char* name = keyName(event.key);
            if (!name) return {};
            // A steering key is held for as long as it is held; any other key is one press.
            if (KeyboardTilt::steers(event.key)) {
                return f + (event.type == InputType::KeyDown ? "keydown " : "keyup ") + name;
            }
            return f + "key " + name;
        }
        case InputType::Text: {
            if (event.text.empty()) return {};
            std::string s = f + "text ";
            // Text of blanks alone is written as \s escapes: a line of trailing blanks reads as no text.
            const bool onlyBlanks = event.text.find_first_not_of(' ') == std::string::npos;
            // A newline would end the line and a final carriage return would be stripped on
            // reading, so both are escaped, and a backslash is doubled to keep it from starting an
            // escape. Two spaces alone become \s\s, while "a b" keeps its plain space.
            for (char c : event.text) {
                if (c == ' ' && onlyBlanks) {
                    s += "\\s";
                    continue;
                }
                switch (c) {
                    case '\n': s += "\\n"; break;
                    case '\t': s += "\\t"; break;
                    case '\r': s += "\\r"; break;
                    case '\\': s += "\\\\"; break;
                    default: s += c;
                }
            }
            return s;
        }
        case InputType::Background: return f + "background";
        case InputType::Foreground: return f + "foreground";
        case InputType::Quit: return f + "quit";
        // A word still being composed changes nothing until it is typed (a Text line then), and another
        // tab's saves are not part of this run's input.
        case InputType::Composing:
        case InputType::StorageChanged: return {};
    }
    return {};
}

InputRecorder::~InputRecorder() { close(); }

// Opening again closes the earlier recording first. On failure file_ stays null, so record and
// writeHeader do nothing and finish returns true.
bool InputRecorder::open(const std::string& file, long long seed, std::string& error) {
    close();
    std::string reason;
    file_ = openOutputFile(file, reason);
    if (!file_) {
        error = "INPUT: cannot write " + file + " (" + reason + "); nothing is recorded";
        return false;
    }
    name_ = file;
    writeErrno_ = 0;
    std::setvbuf(file_, nullptr, _IOLBF, 0);  // a run that crashes still leaves its input behind
    if (std::fprintf(file_, "# seed %lld\n", seed) < 0) noteFailure();
    // Without this, a first tilt equal to the last one of an earlier recording would be left out.
    filter_.reset();
    return true;
}

// An entry must hold no newline, since only its first part would carry the # that makes it a
// comment to the parser.
void InputRecorder::writeHeader(const std::vector<std::string>& lines) {
    if (!file_ || writeErrno_ != 0) return;
    for (const std::string& line : lines) {
        if (std::fprintf(file_, "# %s\n", line.c_str()) < 0) noteFailure();
    }
}

// Keeps the first reason. EIO stands in when errno is zero, because a zero writeErrno_ means that
// nothing failed.
void InputRecorder::noteFailure() {
    if (writeErrno_ == 0) writeErrno_ = errno != 0 ? errno : EIO;
}

// Events have to pass through once and in order, because a kept tilt becomes the reading the next
// one is compared with. Of the readings 0.1, 0.1, 0.2 the first and the third are kept.
bool RecordedInputFilter::keeps(const InputEvent& event) {
    if (event.type == InputType::KeyDown && !KeyboardTilt::steers(event.key)) return false;
    if (event.type == InputType::Tilt) {
        if (tiltKnown_ && event.ax == lastTilt_) return false;
        tiltKnown_ = true;
        lastTilt_ = event.ax;
    }
    return true;
}

// A failed write is only noted here, and later calls return at once; finish reports it.
void InputRecorder::record(std::uint64_t frame, const InputEvent& event) {
    if (!file_ || writeErrno_ != 0) return;
    if (!filter_.keeps(event)) return;
    const std::string line = formatInputLine(frame, event);
    if (line.empty()) return;
    if (std::fputs(line.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) noteFailure();
}

// Flushing and closing can both reveal a failed write, so both are checked. file_ is cleared even
// after a failed fclose, as the stream can't be used again, and a second call returns true.
bool InputRecorder::finish(std::string& error) {
    if (!file_) return true;
    if (writeErrno_ == 0 && std::fflush(file_) != 0) noteFailure();
    if (std::fclose(file_) != 0 && writeErrno_ == 0) noteFailure();
    file_ = nullptr;
    if (writeErrno_ == 0) return true;
    error = "INPUT: cannot write " + name_ + " (" + std::strerror(writeErrno_) + "); the recording is removed";
    removePartialFile(name_);
    return false;
}

// Unlike finish, this reports no failure and leaves what was written on disk.
void InputRecorder::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace sprig
