/*
 * Counts an object's owners and deletes it when the last one lets go; autorelease leaves the count
 * as it is and registers the object with the current pool.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace sprig {

Ref::~Ref() = default;

void Ref::retain() {
    SPRIG_ASSERT(referenceCount_ > 0, "retain of a released object");
    ++referenceCount_;
}

void Ref::release() {
    SPRIG_ASSERT(referenceCount_ > 0, "release of a released object");
    // The object may be gone after this, so nothing here may touch a member afterwards.
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace sprig
