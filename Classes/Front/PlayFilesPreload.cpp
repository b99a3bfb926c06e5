#include "Front/PlayFilesPreload.h"

#include "App/AppAssets.h"
#include "engine/storage/KeyValueStore.h"

void PlayFilesPreload::step(float dt) {
    if (done_) return;
    if (wait_ > 0) {
        wait_ -= dt;
        return;
    }
    // Only once all have arrived: a file taken before its group is here would read as missing.
    if (next_ == 0 && AppAssets::playArrival() < 1) return;
    if (AppAssets::loadNextPlayFile(next_)) return;
    // Then, in a frame of its own, the store: at a first start the title only reads it, which makes no
    // file, and the move from the title would make it in one of its still frames (PlayFilesGate).
    sprig::KeyValueStore::getInstance().isWritable();
    done_ = true;
}
