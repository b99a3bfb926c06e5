/*
 * Turns a climb's recorded input into a replay through ClimbCapture::startWatching, either after a
 * fetch whose failure comes back through a callback or at once with a bool for a recording already
 * at hand.
 */
#include "World/WatchClimb.h"

#include "App/AppSharedData.h"
#include "World/ClimbCapture.h"
#include "World/WorldService.h"
#include "engine/base/Log.h"

namespace WatchClimb {

// `failed` can run before this returns, as it does with no world service. Success makes no call at
// all.
void watchById(const std::string& id, std::function<void(const std::string& reason)> failed) {
    WorldService* world = AppSharedData::getInstance()->getWorld();
    if (!world) {
        failed("the world board is off");
        return;
    }
    world->fetchClimb(id, [id, failed](bool reached, const Climb& climb, const std::string& error) {
        std::string reason = error;
        ClimbCapture* capture = AppSharedData::getInstance()->getClimbCapture();
        if (reached && capture && capture->startWatching(climb.input, climb.name, reason)) return;
        // A fetch that worked leaves `error` empty, so the missing player needs a reason of its
        // own.
        if (reached && !capture) reason = "nothing can play it";
        sprig::log("WATCH: climb %s cannot be watched: %s", id.c_str(), reason.c_str());
        failed(reason);
    });
}

bool watchRecording(const std::string& input, const std::string& name) {
    ClimbCapture* capture = AppSharedData::getInstance()->getClimbCapture();
    std::string reason = "nothing can play it";
    if (capture && capture->startWatching(input, name, reason)) return true;
    sprig::log("WATCH: %s's climb from this game's board cannot be watched: %s", name.c_str(), reason.c_str());
    return false;
}

}  // namespace WatchClimb
