#include "engine/app/AssetArrival.h"

#include <algorithm>
#include <string>

#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"

namespace sprig {

float assetsArrival(std::initializer_list<const char*> names) {
    Platform* platform = Director::getInstance()->getPlatform();
    if (!platform || names.size() == 0) return 1;
    FileUtils& files = FileUtils::getInstance();
    float sum = 0;
    bool waiting = false;
    for (const char* name : names) {
        // A file the platform does not bring in pieces (or one that is missing, which loading it
        // reports) has nothing to wait for.
        const std::string path = files.fullPathForFilename(name);
        float arrival = path.empty() ? -1 : platform->assetArrival(path);
        if (arrival < 0) arrival = 1;
        if (arrival < 1) waiting = true;
        sum += std::min(arrival, 1.0f);
    }
    // Just under 1 while any file is missing, so a caller never takes "nearly all" for "all".
    return waiting ? std::min(sum / static_cast<float>(names.size()), 0.999f) : 1;
}

}  // namespace sprig
