/*
 * Builds a new identity on each call from fixed names, except for the title and the
 * sourceResources path, which come from the build settings.
 */
#include "apps/desktop/ProgramIdentity.h"

#include "BuildSettings.h"

sprig::AppIdentity programIdentity() {
    sprig::AppIdentity identity;
    identity.name = "bop42";
    identity.title = BOP42_APP_NAME;
    identity.dataFolder = "bop42";
    identity.storeFile = "bop42.sqlite";
    identity.resourcesVariable = "BOP42_RESOURCES";
    identity.installedResources = "../share/bop42/Resources";  // as apps/desktop/CMakeLists.txt installs them
    identity.sourceResources = BOP42_SOURCE_RESOURCES;
    return identity;
}
