/*
 * Invisible characters are removed before the cut, so they use up none of the limit.
 */
#include "Game/Utils/PlayerName.h"

#include "engine/base/TextProperties.h"

std::string cleanPlayerName(std::string_view raw) {
    return sprig::text::cutToClusters(sprig::text::withoutInvisibles(raw), kPlayerNameMaxCodePoints);
}
