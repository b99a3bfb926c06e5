/*
 * Converts an atlas's frame list between property-list XML and FrameList, in both directions.
 * parseFrameList loads the text with tinyxml2, reduces each dictionary to an ordered list of key
 * and element pairs through readDict, looks fields up by name and gives brace-form strings to
 * BraceReader. The metadata is read before the frames because readFrame checks each rectangle
 * against the texture size. The element pointers in those lists belong to the XMLDocument and are
 * valid only while it lives. writeFrameList builds its text directly, without tinyxml2, using the
 * first of each two key names the parser accepts.
 */
#include "engine/assets/FrameList.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "engine/base/DecimalText.h"

namespace sprig {
namespace {

using tinyxml2::XMLElement;
using Entries = std::vector<std::pair<std::string, const XMLElement*>>;

// A null element gives false, so callers can pass the result of find() or FirstChildElement()
// straight in.
bool named(const XMLElement* e, const char* name) { return e && std::strcmp(e->Name(), name) == 0; }

std::string textOf(const XMLElement* e) {
    const char* text = e ? e->GetText() : nullptr;
    return text ? text : "";
}

// A <dict>'s key/value pairs in order; false when keys and values do not alternate.
bool readDict(const XMLElement* dict, Entries& out) {
    out.clear();
    // The body moves `key` onto its value, and the loop step then moves to the next key. Key,
    // string, key, dict thus gives two pairs, while a last key without a value fails.
    for (const XMLElement* key = dict->FirstChildElement(); key; key = key->NextSiblingElement()) {
        const XMLElement* value = key->NextSiblingElement();
        if (!named(key, "key") || !value || named(value, "key")) return false;
        out.emplace_back(textOf(key), value);
        key = value;
    }
    return true;
}

// The first match in file order wins, whether it is the key or its alias; a repeated key is not
// noticed here.
const XMLElement* find(const Entries& entries, const char* key, const char* alias = nullptr) {
    for (const auto& [name, value] : entries)
        if (name == key || (alias && name == alias)) return value;
    return nullptr;
}

// The brace forms "{a,b}" and "{{a,b},{c,d}}" of atlas tools, spaces allowed.
class BraceReader {
public:
    // Reads from `s`, which must outlive the reader.
    explicit BraceReader(const std::string& s) : p_(s.data()), end_(s.data() + s.size()) {}

    // Stops at the first mismatch without rewinding, so after false the reader is spent and `a`
    // may already be written.
    bool pair(float& a, float& b) { return expect('{') && number(a) && expect(',') && number(b) && expect('}'); }
    bool rect(float& x, float& y, float& w, float& h) {
        return expect('{') && pair(x, y) && expect(',') && pair(w, h) && expect('}');
    }
    // Lets callers refuse leftovers: in "{1,2}x" the pair reads well, but the x remains.
    bool atEnd() {
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool expect(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool number(float& v) {
        skipSpace();
        if (p_ != end_ && *p_ == '+') ++p_;
        auto r = readDecimal(p_, end_, v);
        // NaN has to stop here: comparisons with it are false, so it would slip past the later
        // tests for negative and oversized values.
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        p_ = r.ptr;
        return true;
    }

    const char* p_;
    const char* end_;
};

bool readPair(const XMLElement* e, float& a, float& b) {
    if (!named(e, "string")) return false;
    // The named string keeps the characters alive; a temporary passed to BraceReader would be gone
    // before pair() ran.
    const std::string text = textOf(e);
    BraceReader reader(text);
    return reader.pair(a, b) && reader.atEnd();
}

bool readRect(const XMLElement* e, Rect& rect) {
    if (!named(e, "string")) return false;
    float x, y, w, h;
    const std::string text = textOf(e);
    BraceReader reader(text);
    // The order matters: the four floats are unset until rect() succeeds, and the short circuit
    // keeps them from being compared before that. Zero width or height passes.
    if (!reader.rect(x, y, w, h) || !reader.atEnd() || x < 0 || y < 0 || w < 0 || h < 0) return false;
    rect = Rect(x, y, w, h);
    return true;
}

// Fills `frame` field by field, so a failure leaves it half filled and the caller must drop it.
// Keys it does not look for are ignored.
bool readFrame(const std::string& name, const XMLElement* value, const Size& texture, FrameListEntry& frame,
               std::string& error) {
    const std::string where = "frame " + name + ": ";
    Entries fields;
    if (!named(value, "dict") || !readDict(value, fields)) {
        error = where + "not a dictionary";
        return false;
    }
    frame.name = name;
    if (!readRect(find(fields, "frame", "textureRect"), frame.rect)) {
        error = where + "bad rect";
        return false;
    }
    const XMLElement* rotated = find(fields, "rotated", "textureRotated");
    // A missing flag means upright, but one that is present must be a true or false element.
    if (rotated && !named(rotated, "true") && !named(rotated, "false")) {
        error = where + "bad rotated flag";
        return false;
    }
    frame.rotated = named(rotated, "true");
    frame.offset = Vec2::ZERO;
    if (const XMLElement* offset = find(fields, "offset", "spriteOffset");
        offset && !readPair(offset, frame.offset.x, frame.offset.y)) {
        error = where + "bad offset";
        return false;
    }
    // Without a sourceSize the picture counts as untrimmed, so its full size is that of the
    // rectangle.
    frame.sourceSize = frame.rect.size;
    if (const XMLElement* source = find(fields, "sourceSize", "spriteSourceSize")) {
        if (!readPair(source, frame.sourceSize.width, frame.sourceSize.height) || frame.sourceSize.width < 0 ||
            frame.sourceSize.height < 0) {
            error = where + "bad sourceSize";
            return false;
        }
    }
    // The rectangle holds the upright size, so a rotated frame swaps its sides for the bounds
    // test. A 40x20 picture rotated at x = 100 spans 20 across and ends at 120, inside a texture
    // 128 wide; upright it would end at 140 and fail. Touching the edge exactly is allowed.
    const float spanX = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    const float spanY = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    if (frame.rect.origin.x + spanX > texture.width || frame.rect.origin.y + spanY > texture.height) {
        error = where + "rect lies outside the texture";
        return false;
    }
    return true;
}

std::string shortest(float v) {
    char buf[32];
    auto r = writeShortest(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string pairText(float a, float b) { return "{" + shortest(a) + "," + shortest(b) + "}"; }

// One pass into a separate string, so the ampersand that starts a replacement is not escaped
// again.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r': out += "&#13;"; break;  // a bare one would read back as a line feed
            default: out += c;
        }
    }
    return out;
}

// Writes `text` as it stands, four spaces per level, so callers must escape names and values
// first.
void line(std::string& out, int depth, const std::string& text) {
    out.append(static_cast<std::size_t>(depth) * 4, ' ');
    out += text;
    out += '\n';
}

void keyString(std::string& out, int depth, const char* key, const std::string& value) {
    line(out, depth, std::string("<key>") + key + "</key>");
    line(out, depth, "<string>" + escaped(value) + "</string>");
}

}  // namespace

bool parseFrameList(const std::string& xml, FrameList& out, std::string& error) {
    // Cleared first and filled only at the very end, so a failed parse leaves an empty list, not a
    // partial one.
    out = FrameList{};
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        int line = doc.ErrorLineNum();
        error = "not valid XML at line " + std::to_string(line > 0 ? line : 1);
        return false;
    }
    const XMLElement* plist = doc.RootElement();
    const XMLElement* root = plist ? plist->FirstChildElement() : nullptr;
    Entries top;
    if (!named(plist, "plist") || !named(root, "dict") || !readDict(root, top)) {
        error = "not a property list";
        return false;
    }

    const XMLElement* metadata = find(top, "metadata");
    Entries meta;
    if (!named(metadata, "dict") || !readDict(metadata, meta)) {
        error = "no metadata dictionary";
        return false;
    }
    FrameList list;
    if (const XMLElement* name = find(meta, "textureFileName")) list.textureFileName = textOf(name);
    // A missing size needs no test of its own: find() gives null, which readPair refuses.
    if (!readPair(find(meta, "size"), list.textureSize.width, list.textureSize.height) ||
        list.textureSize.width <= 0 || list.textureSize.height <= 0) {
        error = "metadata: bad size";
        return false;
    }

    // An absent dictionary and a malformed one get different messages; an empty one is valid and
    // gives no frames.
    const XMLElement* frames = find(top, "frames");
    Entries entries;
    if (!named(frames, "dict")) {
        error = "no frames dictionary";
        return false;
    }
    if (!readDict(frames, entries)) {
        error = "frames dictionary is malformed";
        return false;
    }
    std::unordered_set<std::string> seen;
    list.frames.reserve(entries.size());
    for (const auto& [name, value] : entries) {
        // Duplicates are caught here because readDict keeps both entries.
        if (!seen.insert(name).second) {
            error = "frame " + name + ": listed twice";
            return false;
        }
        FrameListEntry frame;
        if (!readFrame(name, value, list.textureSize, frame, error)) return false;
        list.frames.push_back(std::move(frame));
    }
    out = std::move(list);
    return true;
}

std::string writeFrameList(const FrameList& list) {
    std::string out;
    line(out, 0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    line(out, 0, "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");
    line(out, 0, "<plist version=\"1.0\">");
    line(out, 1, "<dict>");
    line(out, 2, "<key>frames</key>");
    line(out, 2, "<dict>");
    for (const FrameListEntry& f : list.frames) {
        line(out, 3, "<key>" + escaped(f.name) + "</key>");
        line(out, 3, "<dict>");
        // Origin 2,3 and size 40,50 become "{{2,3},{40,50}}". The size stays upright for rotated
        // frames too, as readFrame expects.
        keyString(out, 4, "frame", "{" + pairText(f.rect.origin.x, f.rect.origin.y) + "," +
                                      pairText(f.rect.size.width, f.rect.size.height) + "}");
        keyString(out, 4, "offset", pairText(f.offset.x, f.offset.y));
        line(out, 4, "<key>rotated</key>");
        line(out, 4, f.rotated ? "<true/>" : "<false/>");
        keyString(out, 4, "sourceSize", pairText(f.sourceSize.width, f.sourceSize.height));
        line(out, 3, "</dict>");
    }
    line(out, 2, "</dict>");
    line(out, 2, "<key>metadata</key>");
    line(out, 2, "<dict>");
    line(out, 3, "<key>format</key>");
    line(out, 3, "<integer>2</integer>");
    keyString(out, 3, "size", pairText(list.textureSize.width, list.textureSize.height));
    keyString(out, 3, "textureFileName", list.textureFileName);
    line(out, 2, "</dict>");
    line(out, 1, "</dict>");
    line(out, 0, "</plist>");
    return out;
}

}  // namespace sprig
