/*
 * Runs init() once, right after construction and before a caller gets the instance.
 */
#include "App/AppSharedData.h"

AppSharedData* AppSharedData::getInstance() {
    static AppSharedData* instance = nullptr;
    if (instance == nullptr) {
        instance = new AppSharedData();
        instance->init();
    }
    return instance;
}

void AppSharedData::init() {}
