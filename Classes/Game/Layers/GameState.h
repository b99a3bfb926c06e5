#pragma once
// The three states of a run: running (the world scrolls with the climbing hero), drop (the camera
// chases the fallen hero) and over (the settlement screen comes in and the world stops).

class GameState {
public:
    virtual ~GameState() = default;
    // One tick of the state, last step of the world layer's tick.
    virtual void update(float /*dt*/) {}

    bool getStarted() { return started; }
    void setStarted(bool value) { started = value; }

protected:
    // The state has run its first update.
    bool started = false;
};

class GameRunningState : public GameState {
public:
    GameRunningState();
    void update(float dt) override;

    float getScrollLine() { return scrollLine; }
    void setScrollLine(float value) { scrollLine = value; }

private:
    // The hero is never shown above this screen height.
    float scrollLine;
};

class GameDropState : public GameState {
public:
    GameDropState();
    void update(float dt) override;

    float getDropOffset() { return dropOffset; }
    void setDropOffset(float value) { dropOffset = value; }
    float getHalfHeight() { return halfHeight; }
    void setHalfHeight(float value) { halfHeight = value; }

private:
    // The screen height the falling hero is shown at; rises 15 per tick.
    float dropOffset = 0;
    float halfHeight;
};

class GameOverState : public GameState {
public:
    void update(float dt) override;
    // Stops the world; called by an action 2 s after the state began.
    void pauseGame();
};
