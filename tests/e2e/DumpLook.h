#pragma once
// Finding things in a run's --dump: nodes by type and tag, where they are on the screen, and the frame
// shapes the game is played on with the design height each one gives (the width is always 640) and the
// name each gives a case.
#include <gtest/gtest.h>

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

}  // namespace e2e
