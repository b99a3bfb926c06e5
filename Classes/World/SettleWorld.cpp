#include "World/SettleWorld.h"

#include <new>
#include <utility>

#include "App/AppSharedData.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameUtils.h"
#include "World/ClimbCapture.h"
#include "World/ClimbHeader.h"
#include "World/WorldService.h"
#include "World/WorldSign.h"
#include "World/WorldText.h"
#include "engine/scene/Label.h"

namespace {

// "Best Score!" stands 62 under the score; the line goes one of its rows lower.
constexpr float kBestScoreRoom = 64;

constexpr float kSignWidth = 150;

WorldService* world() { return AppSharedData::getInstance()->getWorld(); }

}  // namespace

SettleWorld* SettleWorld::create(bool sendNow, const std::string& name, std::function<void()> openBoard) {
    auto* part = new (std::nothrow) SettleWorld();
    if (part && part->init() && part->build(sendNow, name, std::move(openBoard))) {
        part->autorelease();
        return part;
    }
    delete part;
    return nullptr;
}

SettleWorld::~SettleWorld() {
    if (listenToken_ != 0 && world()) world()->unlisten(listenToken_);
}

void SettleWorld::makeRoomForBestScore() {
    if (rankLine_) rankLine_->setPositionY(rankLine_->getPositionY() - kBestScoreRoom);
}

bool SettleWorld::build(bool sendNow, const std::string& name, std::function<void()> openBoard) {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    const bool tablet = GameUtils::isIPad();

    // The climb's text is made only when it is used: sent to the world board (when it is on and sending
    // is allowed), or kept by the local board with a score that earned its place (one still to be
    // signed, so not sent now), to be watched again.
    WorldService* service = world();
    ClimbCapture* capture = AppSharedData::getInstance()->getClimbCapture();
    sendable_ = service && service->hasBoard() && service->sendingOn();
    if (capture && sendNow && !sendable_) capture->recorder().cancel();
    if (capture) {
        const std::string input = capture->climbEnded(climbHeader());
        if (!input.empty()) {
            climb_.key = newClimbKey();
            climb_.version = climbVersion();
            climb_.seed = climbSeed();
            climb_.input = input;
            climb_.score = TotalScore;
            hasClimb_ = true;
        }
    }

    // Under the score in the balloon.
    rankLine_ = sprig::Label::createWithSystemFont("", "Arial", 24);
    rankLine_->setPosition(w * 0.5f, h * 0.5f + (tablet ? 268.0f : 228.0f));
    rankLine_->setFitWidth(250);
    rankLine_->setVisible(false);
    addChild(rankLine_, 1);

    // The sign hangs from the top edge, left of the balloon.
    // Its ropes run a screen's height past the top edge, so they are held while the screen slides up.
    sign_ = WorldSign::create(kSignWidth, 100 + h, WorldSign::Face::Caption, std::move(openBoard));
    if (sign_) {
        sign_->setPosition(kSignWidth * 0.5f + 6, h - 100);
        addChild(sign_, 1);
    }

    if (service) {
        listenToken_ = service->listen([this](const std::string& key, const ClimbAnswer& answer) { answered(key, answer); });
    }
    if (sendNow) climbSigned(name);
    return true;
}

void SettleWorld::climbSigned(const std::string& name) {
    if (sent_) return;
    sent_ = true;
    WorldService* service = world();
    if (!hasClimb_ || !service || !sendable_) return;
    climb_.name = name;
    service->submit(climb_);
}

void SettleWorld::answered(const std::string& key, const ClimbAnswer& answer) {
    if (!hasClimb_ || key != climb_.key) return;
    if (answer.kind == ClimbAnswer::Kind::Accepted) {
        rankLine_->setString(worldRankLine(answer.rank, answer.total));
        rankLine_->setVisible(true);
    } else if (answer.kind == ClimbAnswer::Kind::Refused) {
        rankLine_->setString(worldText("worldRefusedLine"));
        rankLine_->setVisible(true);
    }
}
