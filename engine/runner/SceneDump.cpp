/*
 * Turns the state of a run into one JSON text, built whole in memory and only then handed to the
 * file writer. The scene graph is walked depth first, with each node appending its own object to a
 * single shared string. Names and text pass through jsonString and floating-point values through
 * jsonNumber, which between them keep out what JSON cannot hold. dumpRun wraps that tree with the
 * frame count and the store, and writeRunDump puts the result on disk.
 */
#include "engine/runner/SceneDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "engine/base/OutputFile.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Scene.h"

namespace sprig {
namespace {

// JSON has no NaN or infinity, so those become null. Six significant digits are kept: 123.4567 is
// written as 123.457.
std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Starts writing where `out` ends, without indenting its own first line; the caller has already
// placed the comma, newline and padding. `depth` only sets the indentation of the children and of
// the closing bracket: at depth 1 the children start after four spaces.
void appendNode(const Node& node, std::string& out, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    out += "{\"type\": " + jsonString(nodeTypeName(node));
    out += ", \"tag\": " + std::to_string(node.getTag());
    out += ", \"z\": " + std::to_string(node.getLocalZOrder());
    out += ", \"x\": " + jsonNumber(node.getPositionX());
    out += ", \"y\": " + jsonNumber(node.getPositionY());
    // Where the position lands on the screen, in design units: where a tap reaches the node's anchor.
    const Node* parent = node.getParent();
    // A position is given in the parent's space, so the parent's transform is applied and not the
    // node's own. A node without a parent has its position taken as it is.
    const Vec2 screen = parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
    out += ", \"screenX\": " + jsonNumber(screen.x);
    out += ", \"screenY\": " + jsonNumber(screen.y);
    // The node's content as drawn on the screen: [left, bottom, right, top] in design units.
    const Size& size = node.getContentSize();
    float left = 0, bottom = 0, right = 0, top = 0;
    // The two low bits of `corner` choose the point: 0 is (0, 0), 1 is (width, 0), 2 is (0,
    // height), 3 is (width, height). All four are needed because a rotated node can have its
    // extremes at any of them; the result is the upright box around it.
    for (int corner = 0; corner < 4; ++corner) {
        const Vec2 p = node.convertToWorldSpace(Vec2(corner & 1 ? size.width : 0, corner & 2 ? size.height : 0));
        // Corner 0 sets the bounds outright, so the zeros they start with never stretch the box
        // towards the origin.
        left = corner ? std::min(left, p.x) : p.x;
        right = corner ? std::max(right, p.x) : p.x;
        bottom = corner ? std::min(bottom, p.y) : p.y;
        top = corner ? std::max(top, p.y) : p.y;
    }
    out += ", \"width\": " + jsonNumber(size.width) + ", \"height\": " + jsonNumber(size.height);
    out += ", \"screenBox\": [" + jsonNumber(left) + ", " + jsonNumber(bottom) + ", " + jsonNumber(right) + ", " +
           jsonNumber(top) + "]";
    out += std::string(", \"visible\": ") + (node.isVisible() ? "true" : "false");
    out += ", \"opacity\": " + std::to_string(node.getOpacity());
    out += ", \"scaleX\": " + jsonNumber(node.getScaleX());
    out += ", \"scaleY\": " + jsonNumber(node.getScaleY());
    out += ", \"rotation\": " + jsonNumber(node.getRotation());
    out += ", \"content\": " + jsonString(node.describeContent());
    out += ", \"children\": [";
    const auto& children = node.getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        out += i ? ",\n" : "\n";
        out += pad + "  ";
        appendNode(*children[i], out, depth + 1);
    }
    if (!children.empty()) out += "\n" + pad;
    out += "]}";
}

}  // namespace

std::string jsonString(std::string_view text) {
    // Repairing the encoding first lets the loop below work byte by byte without checking
    // sequences again.
    const std::string clean = utf8::isValid(text) ? std::string(text) : utf8::sanitize(text);
    std::string out;
    out.reserve(clean.size() + 2);
    out += '"';
    for (char ch : clean) {
        // Plain char may be signed; without the cast, bytes of multi-byte characters would be
        // negative, pass the `< 0x20` test and be escaped.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string nodeTypeName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer frees it with std::free
    // rather than delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails the mangled name is used, so a node still gets a type in the dump.
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    constexpr std::string_view kEngine = "sprig::";
    // Searching backwards from position 0 matches at the start only, so the prefix is cut there
    // and nowhere else in the name.
    if (name.rfind(kEngine, 0) == 0) name.erase(0, kEngine.size());
    return name;
}

std::string dumpNodeTree(const Node& node) {
    std::string out;
    appendNode(node, out, 0);
    return out;
}

std::string topLayerTypeName(const Scene& scene) {
    const auto& children = scene.getChildren();
    return children.empty() ? nodeTypeName(scene) : nodeTypeName(*children.front());
}

std::string dumpRun(std::uint64_t frames, const Scene* scene,
                    const std::vector<std::pair<std::string, std::string>>& store) {
    std::string out = "{\n";
    out += "  \"frames\": " + std::to_string(frames) + ",\n";
    out += "  \"scene\": " + (scene ? jsonString(topLayerTypeName(*scene)) : std::string("null")) + ",\n";
    out += "  \"tree\": ";
    // Depth 1, because the tree sits one level inside the document's own object.
    if (scene) appendNode(*scene, out, 1);
    else out += "null";
    out += ",\n  \"store\": {";
    for (std::size_t i = 0; i < store.size(); ++i) {
        out += i ? ",\n    " : "\n    ";
        out += jsonString(store[i].first) + ": " + jsonString(store[i].second);
    }
    // An empty store closes on the same line, giving {}.
    out += store.empty() ? "}\n" : "\n  }\n";
    out += "}\n";
    return out;
}

bool writeRunDump(const std::string& file, std::uint64_t frames, const Scene* scene,
                  const std::vector<std::pair<std::string, std::string>>& store, std::string& error) {
    std::string reason;
    // `error` is touched on failure only.
    if (writeWholeFile(file, dumpRun(frames, scene, store), reason)) return true;
    error = "cannot write the dump " + file + " (" + reason + ")";
    return false;
}

}  // namespace sprig
