#pragma once
// Steps every running action once per frame. A node with running actions is kept alive by the manager
// until its actions end or are stopped; removing a node with cleanup stops them.
#include <cstddef>
#include <vector>

namespace sprig {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool removed;
    };
    void removeEntry(Entry& entry);
    void sweep();

    std::vector<Entry> entries_;
    std::vector<Entry> dead_;
    bool updating_ = false;
    bool sweeping_ = false;
    bool needsSweep_ = false;
};

}  // namespace sprig
