#include "Front/PlayFilesPreload.h"

#include "App/AppAssets.h"

void PlayFilesPreload::step(float dt) {
    if (done_) return;
    if (wait_ > 0) {
        wait_ -= dt;
        return;
    }
    // Only once all have arrived: a file taken before its group is here would read as missing.
    if (next_ == 0 && AppAssets::playArrival() < 1) return;
    done_ = !AppAssets::loadNextPlayFile(next_);
}
