/*
 * Turns a climb's setup into header comment lines and reads a whole recording back into setup,
 * version and events. The two sides mirror each other, so a field changed in the writer must
 * change in the reader too. Reading goes over the same text twice, first for the four header lines
 * here and then for the events in sprig::parseInputScript. The result is gathered in a local
 * recording and handed over only when both passes succeed.
 */
#include "Game/Climb/ClimbRecording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "App/GameVersion.h"
#include "Game/Climb/ClimbWords.h"

namespace {

// Nine significant digits bring any finite float back to the same value: 0.1f is written as
// 0.100000001, which strtof reads as 0.1f again.
std::string exactFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The whole text has to be one finite number: "0.5s" stops strtof at the s, and "inf" and "nan"
// parse but are refused. On failure out keeps its value.
bool readFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Fields may come in any order, and a repeated one takes its last value. setup is filled as the
// words are read, so a failure can leave it half changed.
bool readClimbLine(const std::string& text, ClimbSetup& setup, std::string& error) {
    bool screen = false, sensitivity = false, fade = false;
    for (const std::string& word : climbWords(text)) {
        const std::size_t eq = word.find('=');
        // A word without "=" has eq at npos, so the key is the whole word and the value is empty.
        const std::string key = word.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
        if (key == "screen") {
            int w = 0, h = 0, n = 0;
            // %n stores how many characters were read and is not counted in the result, so 2 means
            // both numbers were found. For "540x960" n is 7, the full length; "540x960p" also
            // gives 7 but is 8 long, so it is refused.
            if (std::sscanf(value.c_str(), "%dx%d%n", &w, &h, &n) != 2 || n != static_cast<int>(value.size()) ||
                w < 1 || h < 1 || w > 10000 || h > 10000) {
                error = "climb: screen must be WxH in pixels (1 to 10000 each)";
                return false;
            }
            setup.screenWidth = w;
            setup.screenHeight = h;
            screen = true;
        } else if (key == "sensitivity") {
            if (!readFloat(value, setup.sensitivity)) {
                error = "climb: sensitivity must be a number";
                return false;
            }
            sensitivity = true;
        } else if (key == "built") {
            if (value != "action" && value != "update") {
                error = "climb: built must be action or update";
                return false;
            }
            setup.builtInAction = value == "action";
        } else if (key == "fade") {
            if (!readFloat(value, setup.fadeSeconds)) {
                error = "climb: fade must be a number of seconds";
                return false;
            }
            fade = true;
        } else {
            error = "climb: unknown field \"" + key + "\"";
            return false;
        }
    }
    // built is not asked for: without it setup.builtInAction keeps the value it came with.
    if (!screen || !sensitivity || !fade) {
        error = "climb: screen, sensitivity and fade are each needed";
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> climbHeaderLines(const ClimbSetup& setup) {
    return {
        "version " + gameVersion(),
        "climb screen=" + std::to_string(setup.screenWidth) + "x" + std::to_string(setup.screenHeight) +
            " sensitivity=" + exactFloat(setup.sensitivity) + " fade=" + exactFloat(setup.fadeSeconds) +
            " built=" + (setup.builtInAction ? "action" : "update"),
        "carry " + setup.carry.format(),
    };
}

std::string climbHeaderText(const ClimbSetup& setup) {
    std::string text = "# seed " + std::to_string(setup.seed) + "\n";
    for (const std::string& line : climbHeaderLines(setup)) text += "# " + line + "\n";
    return text;
}

bool parseClimbRecording(const std::string& text, ClimbRecording& out, std::string& error) {
    if (text.size() > kMaxClimbBytes) {
        error = "the recording is larger than 1 MiB";
        return false;
    }
    ClimbRecording rec;
    bool seed = false, version = false, climb = false, carry = false;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // With no final newline end is text.size(), so pos passes the end and the loop stops.
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Event lines are passed over here. Header lines may stand anywhere in the text, in any
        // order.
        if (line.rfind("# ", 0) != 0) continue;
        const std::string body = line.substr(2);
        const std::size_t space = body.find(' ');
        const std::string key = body.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : body.substr(space + 1);
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        bool* seen = nullptr;
        if (key == "seed") seen = &seed;
        else if (key == "version") seen = &version;
        else if (key == "climb") seen = &climb;
        else if (key == "carry") seen = &carry;
        else continue;  // any other comment
        if (*seen) {
            error = where + "a second \"" + key + "\" line";
            return false;
        }
        *seen = true;
        if (key == "seed") {
            char* tail = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good seed.
            errno = 0;
            const long long s = std::strtoll(value.c_str(), &tail, 10);
            if (value.empty() || *tail != '\0' || errno == ERANGE) {
                error = where + "the seed must be a whole number";
                return false;
            }
            rec.setup.seed = s;
        } else if (key == "version") {
            if (value.empty()) {
                error = where + "the version is empty";
                return false;
            }
            rec.version = value;
        } else if (key == "climb") {
            std::string reason;
            if (!readClimbLine(value, rec.setup, reason)) {
                error = where + reason;
                return false;
            }
        } else {
            std::string reason;
            if (!ClimbCarry::parse(value, rec.setup.carry, reason)) {
                error = where + reason;
                return false;
            }
        }
    }
    if (!seed || !version || !climb || !carry) {
        error = "the recording lacks its header (\"# seed\", \"# version\", \"# climb\" and \"# carry\" lines)";
        return false;
    }
    std::string reason;
    if (!sprig::parseInputScript(text, rec.events, reason)) {
        error = "line " + reason;
        return false;
    }
    out = std::move(rec);
    return true;
}
