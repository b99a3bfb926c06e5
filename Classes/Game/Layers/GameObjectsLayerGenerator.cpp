// The level generator: the world is built upwards in batches of five boards while the hero climbs.
// Every decision depends on the floor count, the number of whole screen heights scrolled so far.
#include <cstdlib>

#include "Game/Boards/JumpBoard.h"
#include "Game/Hero/EatItem.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/GameObjectsLayerDeck.h"
#include "Game/Monsters/Monster.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameUtils.h"

// Decides what stands at each height above the last board. A batch goes board by board: a kind is
// dealt for the current floor, the pool supplies the board, it is placed and queued, and then it
// may get an item or a monster. The floor is that of the scroll, not of the height being filled.
// All board-kind decks share one cursor, which is not reset when the deck changes.
const int level1[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
const int level2[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4};
const int allEatItemType[6] = {4, 4, 4, 0, 0, 1};

std::vector<int> _level1(std::begin(level1), std::end(level1));
std::vector<int> _level2(std::begin(level2), std::end(level2));
std::vector<int> _allEatItemType(std::begin(allEatItemType), std::end(allEatItemType));

namespace {

// The most boards the world may hold and still take a new batch.
constexpr std::size_t kRefillThreshold = 15;
// Consecutive boards are never further apart than this horizontally.
constexpr int kMaxSideStep = 350;
// A mushroom stands this much lower than another board would.
constexpr int kSpringDrop = 50;

std::vector<JumpBoardType> repeated(JumpBoardType kind, int count) {
    return std::vector<JumpBoardType>(static_cast<std::size_t>(count), kind);
}

void append(std::vector<JumpBoardType>& to, const std::vector<JumpBoardType>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

int GameObjectsLayer::getFloorCount() {
    // Cut to whole floors: a scroll of 3000 on a screen 1280 high is floor 2.
    floorCount = static_cast<int>(-minPositionY / visibleHeight);
    return floorCount;
}

int GameObjectsLayer::getGeneratorHigh() {
    const int f = getFloorCount();
    if (f <= 2) return 72;
    if (f <= 8) return 90;
    if (f <= 16) return 120;
    if (f <= 39) return 180;
    // One step in three is double, 240 on average. Only here, from floor 40 on, does a call use up
    // a random draw.
    return lrand48() % 3 == 2 ? 360 : 180;
}

JumpBoardType GameObjectsLayer::getLevelDueToFloorNum() {
    const int f = getFloorCount();
    // The shared cursor carries over: after 9 cards of _level1, _level2 goes on from index 9,
    // while a pattern of 6 cards would be reshuffled and dealt from 0.
    if (f <= 2) return static_cast<JumpBoardType>(dealFromDeck(_level1, boardKindCursor));
    if (f <= 10) return static_cast<JumpBoardType>(dealFromDeck(_level2, boardKindCursor));
    // Every board dealt on a floor that is a multiple of 4 moves on to the next pattern.
    if (f % 4 == 0) {
        // The first such floor is 12. Successive boards there come from different patterns, while
        // floors 13 to 15 stay with the pattern reached last.
        ++circulateIndex;
        if (circulateIndex >= static_cast<int>(circulateBoards.size())) {
            circulateIndex = 0;
            shuffleDeck(circulateBoards);
        }
    }
    return dealFromDeck(circulateBoards[static_cast<std::size_t>(circulateIndex)], boardKindCursor);
}

void GameObjectsLayer::initCirculateBoards() {
    circulateBoards.clear();
    std::vector<JumpBoardType> a = repeated(JumpBoardType::Normal, 10);
    append(a, repeated(JumpBoardType::Cloud, 2));
    append(a, repeated(JumpBoardType::Move, 1));
    append(a, repeated(JumpBoardType::MoveLittle, 1));
    append(a, repeated(JumpBoardType::Spring, 1));
    std::vector<JumpBoardType> b = repeated(JumpBoardType::Move, 6);
    append(b, repeated(JumpBoardType::MoveLittle, 6));
    const std::vector<JumpBoardType> c = repeated(JumpBoardType::Move, 6);
    const std::vector<JumpBoardType> d = repeated(JumpBoardType::MoveLittle, 6);
    const std::vector<JumpBoardType> e = repeated(JumpBoardType::Cloud, 6);

    shuffleDeck(b);
    // Reshuffled before each copy, so the five mixed patterns hold the same kinds, each in an
    // order of its own. The four pushed after them make nine.
    for (int i = 0; i < 5; ++i) {
        shuffleDeck(a);
        circulateBoards.push_back(a);
    }
    circulateBoards.push_back(b);
    circulateBoards.push_back(c);
    circulateBoards.push_back(d);
    circulateBoards.push_back(e);
    shuffleDeck(circulateBoards);
}

void GameObjectsLayer::generateSomeBoards(const int& prevX, int y, const int& count) {
    generateSomeBoardsLower(prevX, y, count);
}

void GameObjectsLayer::generateSomeBoardsLower(const int& prevX, int y, const int& count) {
    if (boards.size() > kRefillThreshold) return;
    GameGlobal* global = Singleton<GameGlobal>::instance();
    int lastX = prevX;
    for (int i = 0; i < count; ++i) {
        const JumpBoardType kind = getLevelDueToFloorNum();
        JumpBoard* board = global->getBoardByTypeFromPool(kind);
        // Without a board the card is spent but y stays, so the batch is shorter and leaves no
        // gap.
        if (board == nullptr) continue;

        int x = static_cast<int>(GameUtils::getRandomNumBetweenTwoNum(static_cast<float>(board->getMinBoardPositionX()),
                                                                      static_cast<float>(board->getMaxBoardPositionX())));
        if (std::abs(x - lastX) > kMaxSideStep - 1) {
            x = x <= visibleWidth * 0.5f ? lastX - kMaxSideStep : lastX + kMaxSideStep;
        }
        // Only this board is lowered; y itself is not, so the next one in the batch keeps its
        // height.
        board->setPosition(static_cast<float>(x), static_cast<float>(kind == JumpBoardType::Spring ? y - kSpringDrop : y));
        if (board->getParent() == nullptr) addChild(board, 1);
        boards.push_back(board);

        y += getGeneratorHigh();
        lastX = x;
        // Items go first because generateMonsters() passes over a board that already carries one.
        generateItems(kind, board);
        generateMonsters(kind, board);
    }
}

void GameObjectsLayer::createObjects() {
    // back() needs a queue that is not empty. Testing the size here, before getGeneratorHigh(),
    // also keeps a pass that adds nothing from using up a random draw.
    if (boards.size() > kRefillThreshold || boards.empty()) return;
    JumpBoard* last = boards.back();
    generateSomeBoards(static_cast<int>(last->getPositionX()),
                       static_cast<int>(last->getPositionY() + static_cast<float>(getGeneratorHigh())), 5);
}

void GameObjectsLayer::generateItems(const JumpBoardType& kind, JumpBoard* board) {
    const int f = getFloorCount();
    // One item per floor divisible by 6, re-armed on floors divisible by 7. If boards are dealt on
    // every floor, 6, 12, 18, 24, 30 and 36 give one, but 42 and 48 do not: 42 takes this branch
    // instead of re-arming, and the next chance to re-arm is 49.
    if (f > 4 && f % 6 == 0) {
        if (!isItemGiven && kind != JumpBoardType::Spring) {
            const auto type = static_cast<EatItemType>(dealFromDeck(_allEatItemType, itemTypeCursor));
            if (EatItem* item = EatItem::create(type)) board->addEatItem(item);
            isItemGiven = true;
        }
    } else if (f % 7 == 0) {
        isItemGiven = false;
    }
}

void GameObjectsLayer::generateMonsters(const JumpBoardType& kind, JumpBoard* board) {
    const int f = getFloorCount();
    // The same scheme with 5 and 6: floors 10, 15, 20 and 25 can give a monster, 30 and 35 cannot,
    // since 30 takes this branch and only 36 re-arms. The flag is set before the monster is
    // created, so a failed creation uses up the turn too.
    if (f > 6 && f % 5 == 0) {
        const bool standable = kind == JumpBoardType::Normal || kind == JumpBoardType::Cloud;
        if (!isMonsterGiven && standable && board->getEatItem() == nullptr) {
            isMonsterGiven = true;
            if (Monster* monster = Monster::createRandomOne()) {
                addChild(monster);
                monster->setPosition(sprig::Vec2(
                    board->getPositionX(),
                    static_cast<float>(board->top() + static_cast<double>(monster->getHeight()) * 0.5 + Monster::kAboveBoard)));
                monsters.push_back(monster);
            }
        }
    } else if (f % 6 == 0) {
        isMonsterGiven = false;
    }
}
