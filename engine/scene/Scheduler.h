#pragma once
// Per-frame updates and interval callbacks of nodes. Callbacks may freely schedule, unschedule
// and remove nodes (their own included) while the scheduler runs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, std::function<void(float)> callback, float interval,
                  const std::string& key);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll(Node* target);
    void unscheduleEverything();

    // One frame: every live per-frame update, then every interval callback that is due.
    // Targets that are not active (off stage or paused) keep their state and are skipped.
    void tick(float dt);
    // Seconds of game time until a tick would run anything: 0 while a per-frame update (or a
    // timer without interval) is live on an active target, else the nearest timer's remaining
    // time; infinity when nothing active is scheduled.
    double secondsUntilDue() const;

private:
    struct Entry {
        Node* target;
        std::string key; // empty for the per-frame update
        std::function<void(float)> callback;
        float interval = 0;
        double elapsed = 0; // double, so many frames of 1/60 s add up without drift
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> updates_;
    std::vector<std::shared_ptr<Entry>> timers_;
};

} // namespace engine
