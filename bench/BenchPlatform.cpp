/*
 * Keeps one static platform for the whole process, so the director's pointer to it outlives each
 * benchmark; a view is created only if there is none.
 */
#include "BenchPlatform.h"

#include "engine/app/Director.h"
#include "engine/app/View.h"

namespace bop42bench {

sprig::NullPlatform& installNullPlatform() {
    static sprig::NullPlatform platform(640, 960);
    sprig::Director* d = sprig::Director::getInstance();
    d->setPlatform(&platform);
    if (!d->getOpenGLView()) d->setOpenGLView(sprig::View::create("bench"));
    d->getOpenGLView()->setDesignResolutionSize(640, 960, sprig::ResolutionPolicy::FIXED_WIDTH);
    return platform;
}

}  // namespace bop42bench
