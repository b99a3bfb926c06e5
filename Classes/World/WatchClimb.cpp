#include "World/WatchClimb.h"

#include "App/AppSharedData.h"
#include "World/WorldService.h"
#include "engine/base/Log.h"

namespace WatchClimb {

void watchById(const std::string& id) {
    WorldService* world = AppSharedData::getInstance()->getWorld();
    if (!world) return;
    world->fetchClimb(id, [id](bool reached, const Climb& climb, const std::string& error) {
        if (!reached) {
            sprig::log("WORLD: climb %s cannot be watched: %s", id.c_str(), error.c_str());
            return;
        }
        sprig::log("WORLD: watching %s (%s)", id.c_str(), climb.name.c_str());
    });
}

}  // namespace WatchClimb
