#pragma once
// The frame list of an atlas: which rectangle of the texture holds which named picture. Stored as the
// Apple property-list XML that atlas tools write:
//   <plist><dict>
//     <key>frames</key><dict> name → <dict> frame "{{x,y},{w,h}}", offset "{x,y}", rotated <true/>/<false/>,
//                                            sourceSize "{w,h}" </dict> ... </dict>
//     <key>metadata</key><dict> textureFileName <string>, size "{w,h}" </dict>
//   </dict></plist>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace sprig {

struct FrameListEntry {
    std::string name;
    // In texture pixels, origin at the top-left corner. Width and height are those of the upright
    // picture; a rotated frame covers height x width pixels of the texture.
    Rect rect;
    bool rotated = false;
    Vec2 offset;      // of the trimmed picture's centre from the untrimmed one's, in pixels
    Size sourceSize;  // the untrimmed picture
};

struct FrameList {
    std::string textureFileName;
    Size textureSize;
    std::vector<FrameListEntry> frames;  // in file order
};

// On failure `error` names what is wrong: "not valid XML at line N", "not a property list",
// "no frames dictionary", "no metadata dictionary", "metadata: bad size", "frame <name>: bad rect",
// "frame <name>: rect lies outside the texture", ...
bool parseFrameList(const std::string& xml, FrameList& out, std::string& error);
std::string writeFrameList(const FrameList& list);

}  // namespace sprig
