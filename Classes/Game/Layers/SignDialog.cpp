#include "Game/Layers/SignDialog.h"

#include <new>

#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Menu.h"

namespace {

constexpr const char* kLastPlayerNameKey = "LastPlayerNameKey";
constexpr sprig::Color3B kNameColour{51, 51, 51};

}  // namespace

SignDialog* SignDialog::create() {
    auto* dialog = new (std::nothrow) SignDialog();
    if (dialog && dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool SignDialog::init() {
    if (!sprig::Layer::init()) return false;
    initBgAndBtn();
    initEditor();
    return true;
}

void SignDialog::initBgAndBtn() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    if (auto* frame = sprig::Sprite::createWithSpriteFrameName("enterNameDialog.png")) {
        addChild(frame, 0);
        frame->setPosition(w * 0.5f, h * 0.5f);  // drawn at the size it is shown
    }

    auto addButton = [this](sprig::Sprite* image, float x, float y) {
        if (!image) return;
        auto* item = sprig::MenuItemSprite::create(image, image, [this](sprig::Ref* sender) { okCallback(sender); });
        auto* menu = sprig::Menu::create({item});
        addChild(menu, 0);
        menu->setPosition(x, y);
    };
    const std::string confirm = qo::QoCCResourceString::shared()->getUserLocResourceString("comfirmBtn.png");
    addButton(sprig::Sprite::createWithSpriteFrameName(confirm), w * 0.5f + 65, h * 0.5f - 50);
    // Closing signs with the text in the field, exactly as confirming does.
    addButton(sprig::Sprite::createWithSpriteFrameName("closeBtn.png"), w * 0.5f + 210, h * 0.5f + 100);
}

void SignDialog::initEditor() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    editBox_ = sprig::EditBox::create(sprig::Size(w - 250, 80), sprig::NineSliceSprite::createWithSpriteFrameName("editBg.png"));
    if (!editBox_) return;
    addChild(editBox_, 50);
    editBox_->setPosition(w * 0.5f, h * 0.5f + 40);
    // The field's picture is near white, the engine's default text white: the name is typed in dark grey.
    editBox_->setFontColor(kNameColour);
    editBox_->setPlaceHolder(qo::QoCCResourceString::shared()->getUserLocString("nameLabel"));
    editBox_->setMaxLength(kMaxNameLength);
    editBox_->setDelegate(this);
    editBox_->setText(sprig::KeyValueStore::getInstance().getStringForKey(kLastPlayerNameKey, ""));
}

void SignDialog::onEnter() {
    sprig::Layer::onEnter();
    // Not swallowing: the settlement screen's buttons under the dialog stay usable.
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}

bool SignDialog::onTouchBegan(sprig::Touch*, sprig::Event*) { return true; }

void SignDialog::okCallback(sprig::Ref*) {
    if (!isVisible()) return;
    GameSound::playEffect("confirmScore.wav");
    sign();
}

void SignDialog::sign() {
    if (!isVisible()) return;  // signed already, or entered unsigned by the settlement screen
    const std::string name = editBox_ ? editBox_->getText() : std::string();
    // The name to offer next time and the board land together. The store may make the change again
    // later (when another program held the file), so it keeps its own name and score.
    sprig::KeyValueStore& store = sprig::KeyValueStore::getInstance();
    store.batch([&store, name, score = TotalScore, climb = climb_] {
        store.setStringForKey(kLastPlayerNameKey, name);
        Singleton<GameGlobal>::instance()->saveScore(score, name, climb);
    });
    if (onSigned_) onSigned_(name);
    setVisible(false);
}

void SignDialog::editBoxEditingDidBegin(sprig::EditBox* editBox) {
    sprig::log("editBox %p DidBegin !", static_cast<void*>(editBox));
}

void SignDialog::editBoxEditingDidEnd(sprig::EditBox* editBox) {
    sprig::log("editBox %p DidEnd !", static_cast<void*>(editBox));
    sign();
}

void SignDialog::editBoxTextChanged(sprig::EditBox* editBox, const std::string& text) {
    sprig::log("editBox %p TextChanged, text: %s ", static_cast<void*>(editBox), text.c_str());
}

void SignDialog::editBoxReturn(sprig::EditBox*) { sprig::log("editBoxReturn"); }
