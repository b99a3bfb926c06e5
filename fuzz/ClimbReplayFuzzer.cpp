// Any bytes as a climb sent to be judged, played by the verifier as the server plays it (with a shorter
// cap on game time): never a crash, and every verdict is a score or a refusal with a reason. Half the
// inputs get a real climb's header first, so the events reach the game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "App/GameVersion.h"
#include "BuildSettings.h"
#include "Game/Climb/ClimbRecording.h"
#include "Game/Climb/ClimbReplay.h"

namespace {

ClimbReplayer& replayer() {
    static ClimbReplayer* r = [] {
        const char* env = std::getenv("BOP42_RESOURCES");
        ClimbLimits limits;
        limits.maxFrames = 1200;
        auto* made = new ClimbReplayer(env && *env ? env : BOP42_SOURCE_RESOURCES, limits);
        if (!made->ok()) {
            std::fprintf(stderr, "climb replay: the verifier cannot start: %s\n", made->error().c_str());
            std::abort();
        }
        return made;
    }();
    return *r;
}

const std::string& header() {
    static const std::string h = "# seed 7\n# version " + gameVersion() +
                                 "\n# climb screen=640x960 sensitivity=40 fade=0.5 built=update\n"
                                 "# carry level1=0000000000111 level2=000000000011234 items=444001 cursors=0,0,0,0,0"
                                 " move=LRRRRRLRRLLLLLLLLRRR little=LLLLRLRRRLRRLRRRLRRL gravity=0,-0.800000012\n";
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) text = header() + text;
    const ClimbVerdict v = replayer().replay(gameVersion(), 7, text);
    if (!v.scored && v.reason.empty()) {
        std::fprintf(stderr, "climb replay: a refusal without a reason\n");
        std::abort();
    }
    if (v.scored && v.score < 0) {
        std::fprintf(stderr, "climb replay: a negative score\n");
        std::abort();
    }
    return 0;
}
