/*
 * Opens a view and alternates between two scenes that exercise the engine. The first runs looping
 * actions and replaces itself with the second after a delay; the second reacts to touches, a
 * slider and a name field, and has a button that leads back. Each change builds a new scene, so
 * nothing carries over between them. Things and backgrounds come from picture files when present
 * and from plain colours otherwise, so the demo also runs without the game's assets.
 */
#include "apps/desktop/DemoApp.h"

#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/app/TransitionFade.h"
#include "engine/app/View.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Slider.h"

using namespace sprig;

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 960;
constexpr float kSquare = 90;

// A picture from the asset root when it is there, else a coloured square of the same role. Either way
// the node is centred on its position, so actions look the same.
Node* makeThing(const char* picture, const Color4B& color) {
    if (FileUtils::getInstance().isFileExist(picture)) {
        if (Sprite* sprite = Sprite::create(picture)) {
            const Size size = sprite->getContentSize();
            // Scaled by width alone to keep the proportions: a picture 45 wide is scaled by 2 to
            // become 90 wide, whatever its height.
            if (size.width > 0) sprite->setScale(kSquare / size.width);
            return sprite;
        }
    }
    Node* holder = Node::create();
    LayerColor* square = LayerColor::create(color, kSquare, kSquare);
    // The square is placed by its corner, so it is moved by -45 on both axes to put its middle on
    // the holder's origin. Turning or scaling the holder then works around the centre, as with a
    // sprite.
    square->setPosition(-kSquare / 2, -kSquare / 2);
    holder->addChild(square);
    return holder;
}

Node* makeBackground(const char* picture, const Color4B& color, const Size& visible) {
    if (FileUtils::getInstance().isFileExist(picture)) {
        if (Sprite* sprite = Sprite::create(picture)) {
            const Size size = sprite->getContentSize();
            if (size.width > 0 && size.height > 0) {
                // The axes are scaled separately, so the picture fills the view even if that
                // distorts it: 480 by 800 in a view of 640 by 960 gives about 1.33 and 1.2.
                sprite->setScale(visible.width / size.width, visible.height / size.height);
            }
            sprite->setPosition(visible.width / 2, visible.height / 2);
            return sprite;
        }
    }
    // Unlike the sprite, which is centred, the plain layer starts at the origin and needs no
    // position.
    return LayerColor::create(color, visible.width, visible.height);
}

Label* makeLabel(const std::string& text, float size, float x, float y) {
    Label* label = Label::createWithSystemFont(text, "Arial", size, Size::ZERO, TextHAlignment::CENTER);
    label->setPosition(x, y);
    return label;
}

// Back (Escape) ends the demo, as it ends the game.
void listenForBack(Node* owner) {
    // It acts on the release of the key, not on the press. The listener is registered for the
    // owner node, so each layer passes itself when it enters.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
        if (key == KeyCode::Back) Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}

}  // namespace

class DemoFirstLayer : public Layer {
public:
    static DemoFirstLayer* create() { return createWithInit<DemoFirstLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        const Size visible = Director::getInstance()->getVisibleSize();
        addChild(makeBackground("image/JumpGame/bg0.png", Color4B(24, 36, 72, 255), visible), -1);

        const float midX = visible.width / 2;
        addChild(makeLabel("Hello, Bop42", 56, midX, visible.height * 0.78f), 1);
        addChild(makeLabel("你好 蹦蹦42", 56, midX, visible.height * 0.70f), 1);

        Node* spinner = makeThing("image/JumpGame/sliderThumb.png", Color4B(240, 90, 60, 255));
        spinner->setPosition(midX - 180, visible.height * 0.5f);
        spinner->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        addChild(spinner);

        Node* slider = makeThing("image/JumpGame/slider.png", Color4B(90, 200, 120, 255));
        slider->setPosition(midX - 100, visible.height * 0.36f);
        auto* move = MoveBy::create(1.0f, Vec2(200, 0));
        // The two moves cancel out, from midX - 100 to midX + 100 and back, so the endless loop
        // does not drift.
        slider->runAction(RepeatForever::create(Sequence::create({move, MoveBy::create(1.0f, Vec2(-200, 0))})));
        addChild(slider);

        Node* fader = makeThing("image/JumpGame/light.png", Color4B(250, 210, 70, 255));
        fader->setPosition(midX + 180, visible.height * 0.5f);
        // The same scale that the loop below ends on, so the first round starts like the later
        // ones.
        fader->setScale(0.8f);
        fader->runAction(RepeatForever::create(Sequence::create({FadeTo::create(0.6f, 60), FadeTo::create(0.6f, 255)})));
        // Runs alongside the fade. Both loops take 1.2 seconds a round, so the widest, flattest
        // shape falls together with the faintest moment.
        fader->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.6f, 1.1f, 0.7f), ScaleTo::create(0.6f, 0.8f)})));
        addChild(fader);

        Node* bouncer = makeThing("image/JumpGame/bouncer.png", Color4B(120, 160, 250, 255));
        bouncer->setPosition(midX, visible.height * 0.62f);
        // Drops from 0.62 to 0.2 of the visible height in one second and bounces at the end; in a
        // view 960 high that is from about 595 to 192.
        bouncer->runAction(EaseBounceOut::create(MoveTo::create(1.0f, Vec2(midX, visible.height * 0.2f))));
        addChild(bouncer);

        // The second scene is built inside the callback, when the delay has passed, and not
        // together with this one.
        runAction(Sequence::create({DelayTime::create(DemoApp::kFirstSceneSeconds), CallFunc::create([] {
                                        Director::getInstance()->replaceScene(
                                            TransitionFade::create(0.5f, DemoApp::createSecondScene()));
                                    })}));
        return true;
    }

    void onEnter() override {
        Layer::onEnter();
        listenForBack(this);
    }
};

class DemoSecondLayer : public Layer {
public:
    static DemoSecondLayer* create() { return createWithInit<DemoSecondLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        const Size visible = Director::getInstance()->getVisibleSize();
        addChild(makeBackground("image/JumpGame/bg2.png", Color4B(70, 30, 60, 255), visible), -1);
        const float midX = visible.width / 2;
        addChild(makeLabel("Scene two: tap anywhere", 40, midX, visible.height * 0.8f), 1);
        addChild(makeLabel("第二幕：点一下", 40, midX, visible.height * 0.74f), 1);

        // The marker must exist before the slider and touch callbacks below are registered,
        // because they use it without a null check.
        marker_ = makeThing("image/JumpGame/sliderThumb.png", Color4B(255, 255, 255, 220));
        marker_->setPosition(midX, visible.height * 0.5f);
        marker_->runAction(RepeatForever::create(RotateBy::create(1.5f, -360)));
        addChild(marker_);

        Node* face = LayerColor::create(Color4B(60, 140, 230, 255), 260, 80);
        // The label sits at (130, 40), the middle of the 260 by 80 face.
        face->addChild(makeLabel("Again / 再来", 32, 130, 40));
        auto* again = MenuItemSprite::create(face, face, [](Ref*) {
            Director::getInstance()->replaceScene(TransitionFade::create(0.5f, DemoApp::createFirstScene()));
        });
        Menu* menu = Menu::create({again});
        menu->setPosition(midX, visible.height * 0.18f);
        addChild(menu, 2);

        // A slider whose value sizes the marker, and a name field limited to 8 characters.
        if (Slider* slider = Slider::create("image/JumpGame/sliderTrack.png", "image/JumpGame/sliderProgress.png",
                                            "image/JumpGame/sliderThumb.png")) {
            // The range is set before the starting value, so that 1.0 is judged against 0.5 to 2.0
            // and not against the slider's defaults.
            slider->setMinimumValue(0.5f);
            slider->setMaximumValue(2.0f);
            slider->setValueChangedCallback([this](Slider* s) { marker_->setScale(s->getValue()); });
            slider->setValue(1.0f);
            slider->setPosition(midX, visible.height * 0.32f);
            addChild(slider, 2);
        }
        LayerColor* field = LayerColor::create(Color4B(255, 255, 255, 230), 400, 70);
        // The rectangle is placed by its corner, so half its size, 200 and 35, is taken off to
        // centre it where the name field is centred. The field itself is given no background
        // picture, and this rectangle stands in for it.
        field->setPosition(midX - 200, visible.height * 0.62f - 35);
        addChild(field, 1);
        EditBox* name = EditBox::create(Size(400, 70), nullptr);
        name->setPlaceHolder("Your name / 你的名字");
        name->setMaxLength(8);
        name->setFontColor(Color3B(40, 40, 60));
        name->setPosition(midX, visible.height * 0.62f);
        addChild(name, 2);
        return true;
    }

    void onEnter() override {
        Layer::onEnter();
        listenForBack(this);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            moveMarker(t->getLocation());
            // Returning true claims the touch; without it the moves that follow would not be
            // delivered to this listener.
            return true;
        };
        touch->onTouchMoved = [this](Touch* t, Event*) { moveMarker(t->getLocation()); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    }

private:
    void moveMarker(const Vec2& where) {
        // A drag calls this again before the last 0.2 second move has finished. Stopping that move
        // by its tag keeps two moves from pulling at the marker at once, while the untagged
        // rotation goes on.
        marker_->stopActionByTag(kMoveTag);
        // The touch location is converted because the marker's position is measured in this
        // layer's space.
        auto* move = MoveTo::create(0.2f, convertToNodeSpace(where));
        move->setTag(kMoveTag);
        marker_->runAction(move);
    }

    static constexpr int kMoveTag = 7;
    Node* marker_ = nullptr;
};

namespace {

// If the layer could not be made, the scene comes back empty; if the scene could not, the result
// is null.
Scene* sceneWith(Layer* layer) {
    Scene* scene = Scene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

}  // namespace

Scene* DemoApp::createFirstScene() { return sceneWith(DemoFirstLayer::create()); }

Scene* DemoApp::createSecondScene() { return sceneWith(DemoSecondLayer::create()); }

bool DemoApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // A view that has been set already is kept; otherwise one is created. This has to come first,
    // since the next line uses the view.
    if (!director->getOpenGLView()) director->setOpenGLView(View::create("Bop42 engine demo"));
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(1.0 / 60);
    // The layers read the visible size while they are being built, so the design resolution must
    // be set before this.
    director->runWithScene(createFirstScene());
    return true;
}

// Frames stop while the app is in the background, and applicationWillEnterForeground starts them
// again.
void DemoApp::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void DemoApp::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
