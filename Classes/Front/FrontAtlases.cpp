/*
 * Passes the loading on to GameAtlases, the interface atlas first.
 */
#include "Front/FrontAtlases.h"

#include "Game/Utils/GameAtlases.h"

void loadFrontAtlases(bool withGameObjects) {
    GameAtlases::loadGameUI();
    if (withGameObjects) GameAtlases::loadGameObject();
}
