#pragma once
// Running actions on nodes: what an action is to the scene graph, and the manager that steps the
// actions of every node. The actions themselves (scale-to, sequences, ...) are in action/.

#include "engine/core/Ref.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt; returns the part of dt left over once the action is done (>= 0), or a
    // negative value while it still runs.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    Node* getTarget() const { return target_; }

protected:
    Node* target_ = nullptr; // not held: the action manager retains the target while it steps
};

// Owns the running actions of all nodes.
class ActionManager {
public:
    void add(Action* action, Node* target);
    void removeAll(Node* target);
    void removeEverything();
    std::size_t count(const Node* target) const;
    // Steps the actions of active targets; finished actions are dropped.
    void tick(float dt);
    // Whether a tick would step anything: an action on an active target.
    bool hasActive() const;

private:
    struct Entry {
        Ptr<Action> action;
        Node* target;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace engine
