#pragma once
// Finding things in a run's --dump: nodes by type and tag, where they are on the screen, and the frame
// shapes the game is played on with the design height each one gives (the width is always 640) and the
// name each gives a case.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/JsonReader.h"

namespace e2e {

using bop42test::JsonValue;

struct ScreenShape {
    const char* size;  // the --size argument
    double height;     // the design height: 640 × pixel height / pixel width
};
inline void PrintTo(const ScreenShape& shape, std::ostream* os) { *os << shape.size; }
// The case's name for a shape: "Size640_960".
inline std::string shapeCaseName(const ::testing::TestParamInfo<ScreenShape>& info) {
    std::string name = info.param.size;
    for (char& c : name) {
        if (c == 'x') c = '_';
    }
    return "Size" + name;
}

// A 2:3 phone, a 4:3 tablet and a tall 9:20 phone.
inline const ScreenShape kScreenShapes[] = {
    {"640x960", 960.0},
    {"768x1024", 640.0 * 1024 / 768},
    {"1080x2400", 640.0 * 2400 / 1080},
};

inline const JsonValue* findType(const JsonValue& node, const std::string& type) {
    if (node.at("type").string == type) return &node;
    if (const JsonValue* children = node.find("children")) {
        for (const JsonValue& child : children->array) {
            if (const JsonValue* found = findType(child, type)) return found;
        }
    }
    return nullptr;
}

inline void findAll(const JsonValue& node, const std::string& type, std::vector<const JsonValue*>& out) {
    if (node.at("type").string == type) out.push_back(&node);
    if (const JsonValue* children = node.find("children")) {
        for (const JsonValue& child : children->array) findAll(child, type, out);
    }
}

inline const JsonValue* childWithTag(const JsonValue& node, int tag) {
    if (const JsonValue* children = node.find("children")) {
        for (const JsonValue& child : children->array) {
            if (child.at("tag").number == tag) return &child;
        }
    }
    return nullptr;
}

inline double num(const JsonValue& node, const char* key) { return node.at(key).number; }

// The store's value for `key` as the dump writes it, or "" when the key is not there.
inline std::string stored(const JsonValue& dump, const std::string& key) {
    const JsonValue* value = dump.at("store").find(key);
    return value ? value->string : std::string();
}

// A tap at the node's anchor as drawn, in the --input script's terms.
inline std::string tapAt(int frame, const JsonValue& node) {
    return std::to_string(frame) + " tap " + std::to_string(num(node, "screenX")) + " " +
           std::to_string(num(node, "screenY")) + "\n";
}

// A tap at the middle of the node's box on the screen, in the --input script's terms.
inline std::string tapOn(int frame, const JsonValue& node) {
    const auto& box = node.at("screenBox").array;
    return std::to_string(frame) + " tap " + std::to_string((box.at(0).number + box.at(2).number) / 2) + " " +
           std::to_string((box.at(1).number + box.at(3).number) / 2) + "\n";
}

// A thing a player taps, as the dump shows it: `what` names it in messages (and in the taps' cache).
struct Thing {
    std::string what;
    std::function<bool(const JsonValue&)> is;
};
// The node of that type whose content (a sprite's picture, a label's text) is `content`.
inline Thing drawing(const std::string& type, const std::string& content, const std::string& what) {
    return {what, [type, content](const JsonValue& node) {
                const JsonValue* c = node.find("content");
                return node.at("type").string == type && c && c->string == content;
            }};
}
// The sprite drawn with that picture; the label with that text.
inline Thing showing(const std::string& picture) { return drawing("Sprite", picture, picture); }
inline Thing labelled(const std::string& text) { return drawing("Label", text, "\"" + text + "\""); }
// The first node, depth first, that `thing` picks; null when none does.
inline const JsonValue* find(const JsonValue& node, const Thing& thing) {
    if (thing.is(node)) return &node;
    if (const JsonValue* children = node.find("children")) {
        for (const JsonValue& child : children->array) {
            if (const JsonValue* found = find(child, thing)) return found;
        }
    }
    return nullptr;
}

// The title's start sign; the settings screen's sign beside it.
inline Thing startSign() { return showing("startTitle.png"); }
inline Thing settingsSign() { return showing("settingsTitle.png"); }

}  // namespace e2e
