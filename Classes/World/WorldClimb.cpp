/*
 * Translates between climbs and JSON, for the server's answers and for the stored list of unsent
 * climbs. Parsing runs with exceptions off, so broken text becomes a value that is not an object
 * or array, and each reader tests for that first. Small field helpers give 0 or an empty string
 * for what is missing or of another type, which leaves the readers to insist only on the fields
 * they cannot do without. Nothing here keeps state.
 */
#include "World/WorldClimb.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>

namespace {

using nlohmann::json;

// A fraction counts as a number and loses its decimals: 12.9 reads as 12.
int intField(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    return it->get<int>();
}

std::string stringField(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // An id sent as a number is taken as text, so 42 becomes "42".
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return {};
}

// False means there is no list at all. An empty list is a good answer, and items that are not
// objects are skipped.
bool readEntries(const json& list, std::vector<WorldEntry>& out) {
    if (!list.is_array()) return false;
    for (const json& item : list) {
        if (!item.is_object()) continue;
        WorldEntry entry;
        entry.rank = intField(item, "rank");
        entry.name = stringField(item, "name");
        entry.score = intField(item, "score");
        entry.id = stringField(item, "id");
        out.push_back(std::move(entry));
    }
    return true;
}

// The request and the stored list share this form, so a field renamed here must also be renamed in
// readClimbList.
json climbObject(const Climb& climb) {
    return json{{"key", climb.key},     {"version", climb.version}, {"seed", climb.seed},
                {"input", climb.input}, {"name", climb.name},       {"score", climb.score}};
}

}  // namespace

std::string newClimbKey() {
    std::random_device entropy;
    char text[33];
    // Each round writes 8 digits and a terminator, which the next round overwrites. The last
    // terminator lands at index 32, hence the 33 characters.
    for (int i = 0; i < 4; ++i) std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(entropy()));
    return text;
}

std::string climbRequestBody(const Climb& climb) {
    // The claimed score goes along to be compared; the board keeps the score of the server's replay.
    return climbObject(climb).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The answer starts as Later and leaves that only on clear evidence, so a doubtful reply never
// costs the player a climb. With "accepted": false in the body, a 422 is Refused, while a 429 or a
// 200 stays Later.
ClimbAnswer readClimbAnswer(const sprig::HttpResponse& response) {
    ClimbAnswer answer;
    if (!response.reached()) {
        answer.reason = response.error.empty() ? "the board could not be reached" : response.error;
        return answer;
    }
    const json body = json::parse(response.body, nullptr, false);
    if (body.is_object()) answer.reason = stringField(body, "reason");
    if (response.status >= 200 && response.status < 300 && body.is_object() && body.value("accepted", false)) {
        answer.kind = ClimbAnswer::Kind::Accepted;
        answer.score = intField(body, "score");
        answer.rank = intField(body, "rank");
        answer.total = intField(body, "total");
        answer.id = stringField(body, "id");
        return answer;
    }
    // A refusal is the server's verdict on the climb itself (a 4xx with "accepted": false), and will be
    // the same next time. 429 (too many from this address), 5xx (the server's own trouble) and an answer
    // from something that is not the board (a page server without one) are worth a later try.
    const bool verdict = body.is_object() && body.contains("accepted") && body["accepted"] == false;
    if (verdict && response.status >= 400 && response.status < 500 && response.status != 429 &&
        response.status != 408) {
        answer.kind = ClimbAnswer::Kind::Refused;
        if (answer.reason.empty()) answer.reason = "status " + std::to_string(response.status);
        return answer;
    }
    if (answer.reason.empty()) answer.reason = "status " + std::to_string(response.status);
    return answer;
}

// Fills `best` and `total` only; `around` stays empty for the caller to fill from a second answer.
// `out` is reset first, so no old rows survive a failure.
bool readWorldBoard(const std::string& text, WorldBoard& out, std::string& error) {
    out = WorldBoard();
    const json body = json::parse(text, nullptr, false);
    if (!body.is_object()) {
        error = "the board's answer is not a JSON object";
        return false;
    }
    bool any = false;
    const auto climbs = body.find("climbs");
    if (climbs != body.end() && readEntries(*climbs, out.best)) any = true;
    out.total = intField(body, "total");
    if (!any) {
        error = "the board's answer has no list of climbs";
        return false;
    }
    return true;
}

// Only the input is required, since there is nothing to replay without it. On failure `out` is
// left as it was.
bool readWatchedClimb(const std::string& text, Climb& out, std::string& error) {
    const json body = json::parse(text, nullptr, false);
    if (!body.is_object() || !body.contains("input") || !body["input"].is_string()) {
        error = "the climb's answer has no input";
        return false;
    }
    out.version = stringField(body, "version");
    const auto seed = body.find("seed");
    out.seed = seed != body.end() && seed->is_number_integer() ? seed->get<long long>() : 0;
    out.input = body["input"].get<std::string>();
    out.name = stringField(body, "name");
    out.score = intField(body, "score");
    out.key = stringField(body, "id");
    return true;
}

std::string writeClimbList(const std::vector<Climb>& climbs) {
    json list = json::array();
    for (const Climb& climb : climbs) list.push_back(climbObject(climb));
    // The replace handler swaps invalid UTF-8, in a name for instance, for a substitute character;
    // the default handler would throw.
    return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<Climb> readClimbList(const std::string& text) {
    std::vector<Climb> climbs;
    // The title reads the unsent list on every start, and mostly there is none: not parsing nothing
    // spares a browser's first visit compiling the JSON parser before the title's first frame.
    if (text.empty()) return climbs;
    const json list = json::parse(text, nullptr, false);
    if (!list.is_array()) return climbs;
    for (const json& item : list) {
        if (!item.is_object()) continue;
        Climb climb;
        climb.key = stringField(item, "key");
        climb.version = stringField(item, "version");
        const auto seed = item.find("seed");
        // Read as long long, because intField would narrow a large seed and change the run it
        // stands for.
        climb.seed = seed != item.end() && seed->is_number_integer() ? seed->get<long long>() : 0;
        climb.input = stringField(item, "input");
        climb.name = stringField(item, "name");
        climb.score = intField(item, "score");
        // The key is what finds a climb again once it is answered, so an entry without one is
        // dropped.
        if (!climb.key.empty()) climbs.push_back(std::move(climb));
    }
    return climbs;
}

std::string groupedNumber(int n) {
    // Widened before the sign is turned, because the lowest int has no positive counterpart.
    const std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one with
        // 6 left and one with 3 left, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
