/*
 * Builds the screen's fixed parts at once and asks for the board last; the answer then fills the
 * rows through showBoard. Each row drawn adds one id and one height to two parallel vectors, and
 * touches, keys and the highlight all work on indexes into these. A tap or Enter turns an index
 * into a climb id and hands it to the watcher. One flag covers both watching and going back, so
 * while either is under way the other is ignored. An answer that comes after the screen is gone
 * finds a dead weak pointer and does nothing.
 */
#include "World/WorldBoardLayer.h"

#include <algorithm>

#include "App/AppSharedData.h"
#include "Front/FrontAtlases.h"
#include "Front/FrontBackground.h"
#include "Front/GameStartLayer.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "World/WatchClimb.h"
#include "World/WorldService.h"
#include "World/WorldText.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kFont = "Arial";
constexpr float kTitleDrop = 80;     // the title plate's centre below the top edge
constexpr float kFirstRowDrop = 170; // the first row's centre below the top edge
constexpr float kBottomRoom = 130;   // the back arrow's strip
constexpr float kMaxPitch = 64;
constexpr float kMinPitch = 40;
// Ten best, a heading, and three rows around the player's climb.
constexpr int kRowSlots = WorldService::kBoardLimit + 1 + 3;
const sprig::Color3B kOwnColor(255, 226, 92);

sprig::Label* text(const std::string& s, float size) {
    auto* label = sprig::Label::createWithSystemFont(s, kFont, size, sprig::Size(0, 0), sprig::TextHAlignment::LEFT,
                                                     sprig::TextVAlignment::TOP);
    return label;
}

// The row whose strip holds `y`, or -1.
int rowAt(const std::vector<float>& ys, float step, float y) {
    // A strip takes in its upper edge but not its lower one, so the height where two rows meet
    // belongs to one of them. Centres 100 and 36 with a step of 64 meet at 68, which goes to the
    // second row. The heading has no entry in `ys`, so a tap on it finds no row.
    for (std::size_t i = 0; i < ys.size(); ++i) {
        if (y > ys[i] - step * 0.5f && y <= ys[i] + step * 0.5f) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

sprig::Scene* WorldBoardLayer::createScene() {
    sprig::Scene* scene = sprig::Scene::create();
    if (WorldBoardLayer* layer = WorldBoardLayer::create()) scene->addChild(layer);
    return scene;
}

WorldBoardLayer* WorldBoardLayer::create() { return sprig::createWithInit<WorldBoardLayer>(); }

// Shares the room between title and back arrow among all the slots, used or not, so the rows keep
// one size whatever the answer holds. With ten best climbs there are 14 slots: a visible height of
// 1000 leaves 700, or 50 a slot; 1280 leaves 980, or 70, which is cut to 64.
float WorldBoardLayer::pitch() const {
    const float room = GameUtils::getVisibleHeight() - kFirstRowDrop - kBottomRoom;
    return std::clamp(room / kRowSlots, kMinPitch, kMaxPitch);
}

bool WorldBoardLayer::init() {
    if (!Layer::init()) return false;
    // The sprites below are looked up by frame name, so the atlases have to be loaded first.
    loadFrontAtlases(false);
    // The layer holds the one strong pointer and callbacks take weak copies, which no longer lock
    // once the layer is destroyed. It must exist before the fetch below copies it.
    alive_ = std::make_shared<WorldBoardLayer*>(this);
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    addFrontBackground(this, -2);

    // The title plate hangs from the top edge.
    for (float x : {184.0f, w - 184.0f}) {
        // Stretched to a length of 80 and centred 40 below the edge, the rope runs from the top
        // edge to the plate's centre.
        if (sprig::Sprite* rope = sprig::Sprite::createWithSpriteFrameName("string.png")) {
            const float length = rope->getContentSize().height;
            if (length > 0) rope->setScaleY(kTitleDrop / length);
            rope->setPosition(x, h - kTitleDrop * 0.5f);
            addChild(rope, -1);
        }
    }
    if (sprig::Sprite* plate = sprig::Sprite::createWithSpriteFrameName("settleBoard.png")) {
        plate->setPosition(w * 0.5f, h - kTitleDrop);
        addChild(plate, 0);
    }
    sprig::Label* title = text(worldText("worldBoardLabel"), 38);
    title->setPosition(w * 0.5f, h - kTitleDrop);
    addChild(title, 1);

    // What showBoard draws for the rows hangs under this node, so they can be cleared in one call
    // while the title, status line and back arrow stay.
    rows_ = sprig::Node::create();
    addChild(rows_, 0);

    status_ = text(worldText("worldLoadingLabel"), 30);
    status_->setPosition(w * 0.5f, h * 0.5f);
    status_->setFitWidth(w - 80);
    status_->enableShadow();
    addChild(status_, 1);

    if (sprig::Sprite* back = sprig::Sprite::createWithSpriteFrameName("settingBack.png")) {
        sprig::MenuItem* item = sprig::MenuItemSprite::create(back, back, [this](sprig::Ref*) { backCallback(); });
        sprig::Menu* menu = sprig::Menu::create({item});
        menu->setPosition(w - 140, kBottomRoom * 0.5f);
        addChild(menu, 2);
    }

    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchEnded = [this](sprig::Touch* t, sprig::Event* e) { onTouchEnded(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    // Every screen answers the back key; this one also moves through its rows with the arrow keys.
    auto* keys = sprig::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](sprig::KeyCode key, sprig::Event* event) { onKeyReleased(key, event); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // This comes after rows_ and status_ are built, because showBoard uses both and can run before
    // init returns: here without a service, or from fetchBoard when there is no HTTP client.
    WorldService* world = AppSharedData::getInstance()->getWorld();
    if (!world) {
        showBoard(false, WorldBoard());
    } else {
        std::weak_ptr<WorldBoardLayer*> alive = alive_;
        world->fetchBoard([alive](bool reached, const WorldBoard& board) {
            if (auto layer = alive.lock()) (*layer)->showBoard(reached, board);
        });
    }
    return true;
}

void WorldBoardLayer::showBoard(bool reached, const WorldBoard& board) {
    rows_->removeAllChildren();
    // The highlight was a child of rows_ and went with the rows, so its pointer is dropped too;
    // select makes a new one.
    highlight_ = nullptr;
    rowIds_.clear();
    rowYs_.clear();
    selected_ = -1;
    if (!reached) {
        status_->setString(worldText("worldUnreachableLabel"));
        status_->setVisible(true);
        return;
    }
    if (board.best.empty()) {
        status_->setString(worldText("worldEmptyLabel"));
        status_->setVisible(true);
        return;
    }
    status_->setVisible(false);

    // Own climbs are told by the server's id, so another player's equal name or score does not get
    // the own colour.
    std::vector<std::string> own;
    if (WorldService* world = AppSharedData::getInstance()->getWorld()) {
        for (const WorldEntry& entry : world->mine()) own.push_back(entry.id);
    }
    auto isOwn = [&own](const WorldEntry& e) { return std::find(own.begin(), own.end(), e.id) != own.end(); };

    const float h = GameUtils::getVisibleHeight();
    const float step = pitch();
    // `y` is the centre of the next free slot. It moves down one step after each row and after the
    // heading.
    float y = h - kFirstRowDrop;
    for (std::size_t i = 0; i < board.best.size() && i < static_cast<std::size_t>(WorldService::kBoardLimit); ++i) {
        addRow(y, step, board.best[i], isOwn(board.best[i]));
        y -= step;
    }
    // The player's own climb with its neighbours, unless the best ten already show it.
    const bool shown = std::any_of(board.best.begin(), board.best.end(), isOwn);
    if (!board.around.empty() && !shown) {
        sprig::Label* heading = text(worldText("worldMineLabel"), 28);
        heading->setPosition(GameUtils::getVisibleWidth() * 0.5f, y);
        heading->enableShadow();
        rows_->addChild(heading, 1);
        y -= step;
        // Three is the number of slots kRowSlots keeps for these rows.
        for (std::size_t i = 0; i < board.around.size() && i < 3; ++i) {
            addRow(y, step, board.around[i], isOwn(board.around[i]));
            y -= step;
        }
    }
    // The rows hang on two ropes from the title plate down to the last of them.
    const float top = h - kTitleDrop - 30, bottom = y + step;
    // `y` has already moved past the last row, so `bottom`, one step higher, is that row's centre.
    for (float x : {184.0f, GameUtils::getVisibleWidth() - 184.0f}) {
        sprig::Sprite* rope = sprig::Sprite::createWithSpriteFrameName("string.png");
        if (!rope) continue;
        const float length = rope->getContentSize().height;
        if (length > 0) rope->setScaleY((top - bottom) / length);
        rope->setPosition(x, (top + bottom) * 0.5f);
        rows_->addChild(rope, -1);
    }
}

void WorldBoardLayer::addRow(float y, float step, const WorldEntry& entry, bool own) {
    const float w = GameUtils::getVisibleWidth();
    // The text shrinks with the row: a step of 50 gives 27.5, and from about 55 upwards it stays
    // at 30.
    const float fontSize = std::min(30.0f, step * 0.55f);
    float left = 80, right = w - 80;
    if (sprig::Sprite* plate = sprig::Sprite::createWithSpriteFrameName("settleBoard.png")) {
        const float height = plate->getContentSize().height;
        if (height > 0) plate->setScaleY((step - 6) / height);
        plate->setPosition(w * 0.5f, y);
        rows_->addChild(plate, 0);
        // The columns are measured from the plate's edges, so these are read after it is scaled
        // and placed. Without a plate the margins of 80 stand.
        left = plate->getBoundingBox().getMinX();
        right = plate->getBoundingBox().getMaxX();
    }
    auto place = [&](sprig::Label* label, float x, float anchorX) {
        label->setAnchorPoint(sprig::Vec2(anchorX, 0.5f));
        label->setPosition(x, y);
        if (own) label->setColor(kOwnColor);
        rows_->addChild(label, 1);
    };
    place(text("#" + groupedNumber(entry.rank), fontSize), left + 28, 0);
    sprig::Label* name = text(entry.name, fontSize);
    place(name, left + 130, 0);
    // The rank keeps 130 on the left and the score 150 on the right; the name is fitted between
    // them. Edges at 100 and 620 leave it 240.
    name->setFitWidth(right - left - 130 - 150);
    place(text(groupedNumber(entry.score), fontSize), right - 28, 1);
    // The two vectors grow together here and are cleared together in showBoard, so one index fits
    // both.
    rowIds_.push_back(entry.id);
    rowYs_.push_back(y);
}

// Takes any row number and clamps it, so the arrow keys need no end checks of their own. The test
// for no rows must come first: the clamp's range would otherwise run from 0 to -1, which
// std::clamp does not allow.
void WorldBoardLayer::select(int row) {
    if (rowIds_.empty()) return;
    selected_ = std::clamp(row, 0, static_cast<int>(rowIds_.size()) - 1);
    if (!highlight_) {
        highlight_ = sprig::LayerColor::create(sprig::Color4B(255, 255, 255, 70), GameUtils::getVisibleWidth() - 140,
                                               pitch() - 10);
        highlight_->setAnchorPoint(sprig::Vec2(0, 0));
        rows_->addChild(highlight_, 2);
    }
    // The bar is placed by its lower left corner, half its height below the row's centre: at a
    // pitch of 64 it is 54 high and starts 27 below.
    highlight_->setPosition(70, rowYs_[static_cast<std::size_t>(selected_)] - (pitch() - 10) * 0.5f);
}

bool WorldBoardLayer::onTouchBegan(sprig::Touch* touch, sprig::Event*) {
    const sprig::Vec2 at = touch->getLocation();
    // Keeps the pressed row for onTouchEnded. A press within 60 of either side counts as no row.
    pressedRow_ = at.x > 60 && at.x < GameUtils::getVisibleWidth() - 60 ? rowAt(rowYs_, pitch(), at.y) : -1;
    return pressedRow_ >= 0;
}

void WorldBoardLayer::onTouchEnded(sprig::Touch* touch, sprig::Event*) {
    const int row = rowAt(rowYs_, pitch(), touch->getLocation().y);
    // The release must fall on the row where the press began, so sliding to another row cancels
    // the tap.
    if (row >= 0 && row == pressedRow_) watchRow(row);
    pressedRow_ = -1;
}

void WorldBoardLayer::watchRow(int row) {
    if (leaving_ || row < 0 || row >= static_cast<int>(rowIds_.size())) return;
    // Set before watchById, which may call the failure callback at once. Set afterwards, it would
    // undo the callback's reset and leave the rows and the back arrow dead.
    leaving_ = true;
    GameSound::playEffect("button.wav");
    std::weak_ptr<WorldBoardLayer*> alive = alive_;
    WatchClimb::watchById(rowIds_[static_cast<std::size_t>(row)], [alive](const std::string&) {
        auto layer = alive.lock();
        if (!layer) return;
        (*layer)->leaving_ = false;
        (*layer)->status_->setString(worldText("watchFailedLabel"));
        (*layer)->status_->setVisible(true);
    });
}

void WorldBoardLayer::onKeyReleased(sprig::KeyCode key, sprig::Event*) {
    switch (key) {
        case sprig::KeyCode::Back: backCallback(); break;
        // With nothing chosen selected_ is -1, so Down starts at row 0; Up names row 0 itself.
        case sprig::KeyCode::Down: select(selected_ + 1); break;
        case sprig::KeyCode::Up: select(selected_ < 0 ? 0 : selected_ - 1); break;
        case sprig::KeyCode::Enter:
            if (selected_ >= 0) watchRow(selected_);
            break;
        default: break;
    }
}

void WorldBoardLayer::backCallback() {
    // A second press during the fade, or one while a climb is being fetched, does nothing.
    if (leaving_) return;
    leaving_ = true;
    GameSound::playEffect("button.wav");
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, GameStartLayer::createScene()));
}
