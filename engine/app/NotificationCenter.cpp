/*
 * Keeps one flat list of handlers, each tagged with an owner pointer and a name, and calls the
 * matching ones inside the post itself, in the order they were added. A second list counts the
 * posts per name, whether or not anyone listens.
 */
#include "engine/app/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace sprig {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler) {
    // Existing entries are not looked at, so adding the same owner and name twice makes both
    // handlers run per post, and a single removeObserver() drops both.
    observers_.push_back({owner, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const Observer& o) { return o.owner == owner && o.name == name; }),
                     observers_.end());
}

void NotificationCenter::removeAllObservers(const void* owner) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const Observer& o) { return o.owner == owner; }),
                     observers_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    auto it = std::find_if(posted_.begin(), posted_.end(), [&](const Posted& p) { return p.name == name; });
    if (it == posted_.end()) posted_.push_back({name, 1});
    else ++it->count;
    RefPtr<Ref> keep(object);
    // Observers may add or remove observers while being notified: deliver to a snapshot.
    std::vector<Handler> handlers;
    // A handler removed by an earlier one still runs in this post, since its copy is already
    // taken; one added meanwhile waits for the next post.
    for (const Observer& o : observers_) if (o.name == name) handlers.push_back(o.handler);
    for (auto& h : handlers) h(object);
}

int NotificationCenter::postCount(const std::string& name) const {
    for (const Posted& p : posted_) if (p.name == name) return p.count;
    return 0;
}

}  // namespace sprig
