/*
 * Reads an Accept-Encoding header into the list of codings whose copies may be sent.
 * acceptedCodings cuts the header at its commas, readEntry splits an entry into a name and a
 * weight, and weightOf turns the weight into an integer from 0 to 1000, so that weights compare
 * exactly. The views passed between them point into the caller's header, which must stay alive
 * meanwhile.
 */
#include "server/Precompressed.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace bop42server {
namespace {

constexpr int kNotNamed = -1;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A coding's name is an HTTP token: letters, digits and a few marks, nothing else.
bool isToken(std::string_view s) {
    if (s.empty()) return false;
    // strchr also finds the zero that ends its string, so a zero byte is ruled out first. The '*'
    // among the marks lets the wildcard through.
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c));
    });
}

// A weight ("0", "0.5", "1.000") in thousandths; kNotNamed when it is none.
int weightOf(std::string_view q) {
    if (q.empty() || q.size() > 5 || (q[0] != '0' && q[0] != '1')) return kNotNamed;
    // Five characters leave room for three decimals: "0.25" gives 2 * 100 + 5 * 10 = 250, while
    // "1.5" gives 1500 and is turned away at the end.
    int thousandths = (q[0] - '0') * 1000;
    if (q.size() > 1) {
        if (q[1] != '.') return kNotNamed;
        int place = 100;
        for (std::size_t i = 2; i < q.size(); ++i, place /= 10) {
            if (!std::isdigit(static_cast<unsigned char>(q[i]))) return kNotNamed;
            thousandths += (q[i] - '0') * place;
        }
    }
    return thousandths > 1000 ? kNotNamed : thousandths;
}

// One entry of the list, "br" or "gzip;q=0.5": false when it cannot be read.
bool readEntry(std::string_view entry, std::string_view& coding, int& weight) {
    const std::size_t semicolon = entry.find(';');
    coding = trimmed(entry.substr(0, semicolon));
    weight = 1000;
    if (!isToken(coding)) return false;
    if (semicolon == std::string_view::npos) return true;
    const std::string_view parameter = trimmed(entry.substr(semicolon + 1));
    // A weight is the one parameter a coding may have here.
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') return false;
    weight = weightOf(parameter.substr(2));
    return weight != kNotNamed;
}

}  // namespace

std::vector<ContentCoding> acceptedCodings(std::string_view acceptEncoding) {
    if (acceptEncoding.size() > kMaxAcceptEncodingBytes) return {};
    int brotli = kNotNamed, gzip = kNotNamed, any = kNotNamed;
    auto name = [](int& slot, int weight) { slot = slot == kNotNamed ? weight : std::min(slot, weight); };
    std::size_t start = 0;
    // After a trailing comma start equals the size, which substr still accepts and answers with an
    // empty entry; the last entry then sets start past the size and ends the loop.
    while (start <= acceptEncoding.size()) {
        const std::size_t comma = std::min(acceptEncoding.find(',', start), acceptEncoding.size());
        const std::string_view entry = trimmed(acceptEncoding.substr(start, comma - start));
        start = comma + 1;
        std::string_view coding;
        int weight = 0;
        if (entry.empty() || !readEntry(entry, coding, weight)) continue;
        if (sameNoCase(coding, "br")) {
            name(brotli, weight);
        } else if (sameNoCase(coding, "gzip") || sameNoCase(coding, "x-gzip")) {
            name(gzip, weight);
        } else if (coding == "*") {
            name(any, weight);
        }
    }
    // The wildcard fills only slots left unnamed, and a slot still at kNotNamed fails the tests
    // below just as 0 does. With "gzip;q=0, *;q=0.3" brotli gets 300 and gzip stays 0, so only
    // brotli is accepted.
    if (brotli == kNotNamed) brotli = any;
    if (gzip == kNotNamed) gzip = any;
    std::vector<ContentCoding> accepted;
    if (brotli > 0) accepted.push_back(ContentCoding::Brotli);
    if (gzip > 0) accepted.push_back(ContentCoding::Gzip);
    // Brotli goes in first, so a tie leaves it first; "gzip, br;q=0.5" gives 1000 against 500 and
    // swaps them.
    if (accepted.size() == 2 && gzip > brotli) std::swap(accepted[0], accepted[1]);
    return accepted;
}

const char* codingName(ContentCoding coding) { return coding == ContentCoding::Brotli ? "br" : "gzip"; }

const char* copySuffix(ContentCoding coding) { return coding == ContentCoding::Brotli ? ".br" : ".gz"; }

}  // namespace bop42server
