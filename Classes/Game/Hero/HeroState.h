#pragma once
// The hero's state machine: the base and the default state. The hero owns its current state and
// deletes it when another one takes its place.

class JumpHero;

class HeroState {
public:
    explicit HeroState(JumpHero* hero);
    virtual ~HeroState();

    virtual void update(float dt);

    int getStateName() const { return stateName; }
    JumpHero* getHero() const { return hero; }

    // State names: 0 normal, 1 spring, 2 helicopter, 3 fly.
    static constexpr int kNormal = 0;
    static constexpr int kSpring = 1;
    static constexpr int kHelicopter = 2;
    static constexpr int kFly = 3;

protected:
    bool started = false;
    int stateName = kNormal;
    JumpHero* hero = nullptr;
};

// In the normal state the hero is moved only by gravity, damping, tilt and boards.
class NormalState : public HeroState {
public:
    explicit NormalState(JumpHero* hero);
    void update(float dt) override;
};
