#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sprig {

class Ref;

// Named notifications with an optional object, delivered synchronously to every observer.
class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter& getInstance();

    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    void postNotification(const std::string& name, Ref* object = nullptr);

    // The last notification posted under `name` and how often it was posted (for tests and the dump).
    int postCount(const std::string& name) const;

private:
    struct Observer {
        const void* owner;
        std::string name;
        Handler handler;
    };
    struct Posted {
        std::string name;
        int count;
    };
    std::vector<Observer> observers_;
    std::vector<Posted> posted_;
};

}  // namespace sprig
