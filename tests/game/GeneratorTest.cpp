// The level generator: decks per floor, patterns, spacing, the horizontal pull, spring boards, and the
// item and monster windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "Game/Boards/JumpBoard.h"
#include "Game/Boards/NormalBoard.h"
#include "Game/Hero/EatItem.h"
#include "Game/Layers/GameObjectsLayerDeck.h"
#include "Game/Monsters/Monster.h"
#include "WorldFixture.h"

namespace {

using Mix = std::map<int, int>;

// Exercises the level generator of a started game, mostly by setting the world's height to pick a
// floor and calling one generating step directly. Shuffled decks are compared as mixes, maps from
// kind to count, so their order does not matter. Where a single random draw decides the result,
// the test forces that draw first. The item and monster tests walk the floors from 0 to 99 in
// ascending order, because what a floor yields depends on what earlier calls have used up.
class Generator : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = startGame();
        ASSERT_NE(world, nullptr);
    }
    // The world's lowest height runs negative as the hero climbs: floor 3 is -2880.
    void onFloor(int f) { world->setMinPositionY(-static_cast<float>(f) * 960); }
    // Deals until the deck in use is exhausted, so that the next deal starts a freshly shuffled deck.
    void dealToEndOfDeck(std::size_t deckSize) {
        while (world->getBoardKindCursor() < static_cast<int>(deckSize)) world->getLevelDueToFloorNum();
    }
    // These are real deals that move the cursor, so a full deck's mix comes out only when the
    // count starts right after a shuffle.
    Mix deal(std::size_t n) {
        Mix mix;
        for (std::size_t i = 0; i < n; ++i) ++mix[static_cast<int>(world->getLevelDueToFloorNum())];
        return mix;
    }

    GameObjectsLayer* world = nullptr;
};

// Uses the same form as deal, so that a pattern and the boards dealt from it compare directly.
Mix mixOf(const std::vector<JumpBoardType>& pattern) {
    Mix mix;
    for (JumpBoardType t : pattern) ++mix[static_cast<int>(t)];
    return mix;
}

// The counts add up to 15, the size of the deck in use from floor 3 to floor 10.
const Mix kMixA = {{0, 10}, {1, 2}, {2, 1}, {3, 1}, {4, 1}};

}  // namespace

TEST_F(Generator, EachDeckDealsItsExactMixBetweenTwoShuffles) {
    struct Case {
        int floor;
        std::size_t deckSize;
        Mix mix;
    };
    // Floors 2 and 3 lie on either side of the change from the 13-board deck to the 15-board one.
    const Case cases[] = {
        {0, 13, {{0, 10}, {1, 3}}},
        {2, 13, {{0, 10}, {1, 3}}},
        {3, 15, kMixA},
        {10, 15, kMixA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        onFloor(c.floor);
        // Without this the counted deals could straddle two shuffles, taking the end of one deck
        // and the start of the next, and the mix would vary from run to run.
        dealToEndOfDeck(c.deckSize);
        EXPECT_EQ(deal(c.deckSize), c.mix);
        EXPECT_EQ(deal(c.deckSize), c.mix) << "and again after the next shuffle";
    }
}

TEST_F(Generator, UpperFloorsDealFromNinePatterns) {
    const auto& patterns = world->getCirculateBoards();
    ASSERT_EQ(patterns.size(), 9u);
    // Groups the patterns by mix: 5 + 1 + 1 + 1 + 1 makes the nine, wherever each stands in the
    // list.
    std::map<Mix, int> kinds;
    for (const auto& p : patterns) ++kinds[mixOf(p)];
    const std::map<Mix, int> expected = {
        {kMixA, 5},
        {{{2, 6}, {3, 6}}, 1},
        {{{2, 6}}, 1},
        {{{3, 6}}, 1},
        {{{1, 6}}, 1},
    };
    EXPECT_EQ(kinds, expected);

    // Floor 11 keeps the current pattern; its whole mix comes out between two shuffles.
    onFloor(11);
    // Read before any deal on floor 11, so that the check at the end can show that dealing there
    // leaves the index alone.
    const int index = world->getCirculateIndex();
    const std::vector<JumpBoardType>& pattern = patterns[static_cast<std::size_t>(index)];
    dealToEndOfDeck(pattern.size());
    EXPECT_EQ(deal(pattern.size()), mixOf(pattern));
    EXPECT_EQ(world->getCirculateIndex(), index);
}

TEST_F(Generator, OnAFloorThatIsAMultipleOfFourEveryBoardMovesToTheNextPattern) {
    onFloor(12);
    std::map<Mix, int> before;
    for (const auto& p : world->getCirculateBoards()) ++before[mixOf(p)];
    int index = world->getCirculateIndex();
    // 20 deals pass the end of the nine patterns twice, so the wrap from 8 to 0 is covered from
    // any starting index.
    for (int i = 0; i < 20; ++i) {
        world->getLevelDueToFloorNum();
        index = (index + 1) % 9;
        EXPECT_EQ(world->getCirculateIndex(), index);
    }
    std::map<Mix, int> after;
    for (const auto& p : world->getCirculateBoards()) ++after[mixOf(p)];
    EXPECT_EQ(after, before) << "the list is reordered, its patterns are kept";
}

TEST_F(Generator, DealingReshufflesInPlaceOnlyWhenTheDeckIsUsedUp) {
    std::vector<int> deck = {1, 2, 3, 4, 5, 6};
    int cursor = 0;
    // The first six deals return the deck as given: a shuffle happens only when the cursor has
    // reached the end.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dealFromDeck(deck, cursor), i + 1);
    // The seventh deal shuffles and then takes the first card, which leaves the cursor at 1. Its
    // value is random and therefore ignored.
    dealFromDeck(deck, cursor);
    EXPECT_EQ(cursor, 1);
    std::vector<int> sorted = deck;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Position i swaps with the one at lrand48() mod (i + 1).
    worldtest::forceNextLrand48(0);
    std::vector<int> pair = {7, 8};
    shuffleDeck(pair);
    EXPECT_EQ(pair, (std::vector<int>{8, 7}));
    // 1 mod 2 is 1, so the second element swaps with itself and the pair stays as it was; with 0
    // above it changed places with the first.
    worldtest::forceNextLrand48(1);
    shuffleDeck(pair);
    EXPECT_EQ(pair, (std::vector<int>{8, 7}));
}

TEST_F(Generator, SpacingGrowsWithTheFloor) {
    // The pairs sit on the limits: 2 and 3, 8 and 9, 16 and 17. 39 is the last floor without a
    // random doubling.
    const std::pair<int, int> table[] = {{0, 72},   {2, 72},   {3, 90},   {8, 90},  {9, 120},
                                         {16, 120}, {17, 180}, {39, 180}};
    for (const auto& [floor, spacing] : table) {
        onFloor(floor);
        EXPECT_EQ(world->getGeneratorHigh(), spacing) << "floor " << floor;
        EXPECT_EQ(world->getFloorCount(), floor);
    }
    // From floor 40 on, one draw in three doubles it.
    const std::pair<long, int> draws[] = {{0, 180}, {1, 180}, {2, 360}, {5, 360}, {6, 180}};
    for (int floor : {40, 77}) {
        onFloor(floor);
        for (const auto& [draw, spacing] : draws) {
            worldtest::forceNextLrand48(draw);
            EXPECT_EQ(world->getGeneratorHigh(), spacing) << "floor " << floor << " draw " << draw;
        }
    }
}

TEST_F(Generator, ABoardDrawnTooFarToOneSideIsPulledToThreeHundredFiftyFromItsPredecessor) {
    _level1.assign(13, 0);  // plain boards only: 58 .. 582
    struct Case {
        int prevX;
        int drawnX;
        float placedX;
    };
    // 580 is 480 away from 100, so it is pulled to 100 + 350 = 450. Drawn values 349 away stay as
    // they are and those 351 away move by one, on both sides.
    const Case cases[] = {{100, 580, 450}, {560, 60, 210}, {100, 449, 449}, {100, 451, 450}, {500, 151, 151}, {500, 149, 150}};
    for (const Case& c : cases) {
        // With the deck used up, the next deal would shuffle and consume the forced draw meant for
        // the board's x. Dealing one board here gets the shuffle over with first.
        if (world->getBoardKindCursor() >= 13) world->getLevelDueToFloorNum();
        // The one draw of a board on the first floors is its x.
        worldtest::forceNextLrand48(static_cast<long>((c.drawnX - 58 + 0.5) / (582 - 58) * 2147483648.0));
        world->generateSomeBoards(c.prevX, 2000, 1);
        EXPECT_FLOAT_EQ(world->getBoards().back()->getPositionX(), c.placedX) << c.prevX << " then " << c.drawnX;
    }
}

TEST_F(Generator, SpringBoardsStandFiftyLowerWithinAndAcrossBatches) {
    // Kind 0 is the control run with no lowering; kind 4 is the spring board.
    for (int kind : {0, 4}) {
        SCOPED_TRACE(kind);
        // With one kind in all 15 places, the order after a shuffle makes no difference. The game
        // is then started anew for this kind.
        _level2.assign(15, kind);
        world = startGame();
        step(1);
        onFloor(3);  // spacing 90
        const float lowered = kind == 4 ? 50.0f : 0.0f;
        world->generateSomeBoards(300, 1000, 2);
        const auto& boards = world->getBoards();
        // Taken before the next batch, so that boards[n] is later the first board of that batch;
        // `boards` is a reference and sees the additions.
        const std::size_t n = boards.size();
        EXPECT_FLOAT_EQ(boards[n - 2]->getPositionY(), 1000 - lowered);
        // Within a batch the lowering does not add up: both spring boards are 50 below their own
        // slots, at 950 and 1040.
        EXPECT_FLOAT_EQ(boards[n - 1]->getPositionY(), 1090 - lowered);
        // The next batch counts from the last board's actual height.
        world->createObjects();
        EXPECT_EQ(boards.size(), n + 5);
        // Across batches it does: from 1040 the next spring board goes to 1040 + 90 - 50 = 1080,
        // while plain boards give 1090 + 90 = 1180.
        EXPECT_FLOAT_EQ(boards[n]->getPositionY(), 1090 - lowered + 90 - lowered);
    }
}

TEST_F(Generator, ABatchNeedsFifteenBoardsOrFewer) {
    world->createAndRemoveObjects(0);
    ASSERT_EQ(world->getBoards().size(), 11u);
    // 11 + 4 = 15 boards still admit a further batch. The limit is tested before a batch and not
    // per board, which is how the count can reach 20.
    world->generateSomeBoards(320, 3000, 4);
    ASSERT_EQ(world->getBoards().size(), 15u);
    world->generateSomeBoards(320, 3500, 5);
    EXPECT_EQ(world->getBoards().size(), 20u) << "a batch places all its boards";
    world = startGame();
    step(1);
    world->createAndRemoveObjects(0);
    world->createAndRemoveObjects(0);
    // The restarted game reaches 16 boards, one over the limit, so the call that follows must add
    // nothing.
    ASSERT_EQ(world->getBoards().size(), 16u);
    world->generateSomeBoards(320, 3000, 5);
    EXPECT_EQ(world->getBoards().size(), 16u);
}

TEST_F(Generator, ItemsComeOnFixedFloorsAndDealTheItemDeck) {
    std::vector<int> floors;
    Mix firstSix;
    for (int f = 0; f < 100; ++f) {
        onFloor(f);
        // A spring board first: it never carries an item, and it does not use up the floor's item.
        JumpBoard* spring = NormalBoard::create();
        world->generateItems(JumpBoardType::Spring, spring);
        EXPECT_EQ(spring->getEatItem(), nullptr);
        // Two plain boards are offered on each floor, so a second item on the same floor would
        // list that floor twice.
        for (int i = 0; i < 2; ++i) {
            JumpBoard* board = NormalBoard::create();
            world->generateItems(JumpBoardType::Normal, board);
            if (EatItem* item = board->getEatItem()) {
                floors.push_back(f);
                if (floors.size() <= 6) ++firstSix[static_cast<int>(item->getType())];
            }
        }
    }
    // These are multiples of 6 with gaps: 42, 48, 84 and 90 bring nothing, nor does floor 0.
    EXPECT_EQ(floors, (std::vector<int>{6, 12, 18, 24, 30, 36, 54, 60, 66, 72, 78, 96}));
    // The first six items use up one whole deck, 3 + 2 + 1, so their mix is fixed although their
    // order is not.
    EXPECT_EQ(firstSix, (Mix{{4, 3}, {0, 2}, {1, 1}}));
}

TEST_F(Generator, MonstersComeOnFixedFloorsTenAboveAPlainOrCloudBoard) {
    std::vector<int> floors;
    for (int f = 0; f < 100; ++f) {
        onFloor(f);
        // A cloud board comes first and a plain one second. Each floor appears once in the list
        // below, so the second board gets no monster where the first has one.
        for (int i = 0; i < 2; ++i) {
            JumpBoard* board = NormalBoard::create();
            board->setPosition(100 + 10 * i, 500);
            const std::size_t before = world->getMonsters().size();
            world->generateMonsters(i == 0 ? JumpBoardType::Cloud : JumpBoardType::Normal, board);
            if (world->getMonsters().size() == before) continue;
            floors.push_back(f);
            Monster* m = world->getMonsters().back();
            EXPECT_EQ(m->getParent(), world);
            EXPECT_EQ(m->getLocalZOrder(), 0);
            EXPECT_FLOAT_EQ(m->getPositionX(), board->getPositionX());
            // The position is the monster's centre, so adding half its height leaves its lower
            // edge 10 above the board's top.
            EXPECT_FLOAT_EQ(m->getPositionY(), static_cast<float>(board->top() + m->getHeight() * 0.5 + 10));
        }
    }
    // These are multiples of 5 in runs of four, with pauses such as 30 and 35 between them.
    EXPECT_EQ(floors, (std::vector<int>{10, 15, 20, 25, 40, 45, 50, 55, 70, 75, 80, 85}));
}

TEST_F(Generator, NoMonsterOnAMovingOrSpringBoardOrBesideAnItem) {
    struct Case {
        JumpBoardType kind;
        bool withItem;
        bool monster;
    };
    // The last two rows are the counterpart of the item rows: same kinds, no item, and a monster
    // appears. They show that the window really was open in the cases that expect none.
    const Case cases[] = {
        {JumpBoardType::Move, false, false},   {JumpBoardType::MoveLittle, false, false},
        {JumpBoardType::Spring, false, false}, {JumpBoardType::Normal, true, false},
        {JumpBoardType::Cloud, true, false},   {JumpBoardType::Normal, false, true},
        {JumpBoardType::Cloud, false, true},
    };
    for (const Case& c : cases) {
        // Floor 12 closes the window, floor 10 opens it.
        onFloor(12);
        // The monster made on floor 10 in the previous round would otherwise leave the window used
        // up. Passing through floor 12 lets every row start from the same state.
        world->generateMonsters(JumpBoardType::Normal, NormalBoard::create());
        onFloor(10);
        JumpBoard* board = NormalBoard::create();
        if (c.withItem) board->addEatItem(EatItem::create(EatItemType::Wing));
        const std::size_t before = world->getMonsters().size();
        world->generateMonsters(c.kind, board);
        EXPECT_EQ(world->getMonsters().size() == before + 1, c.monster)
            << static_cast<int>(c.kind) << (c.withItem ? " with item" : "");
    }
}
