#pragma once
#include <vector>

namespace sprig {

class Ref;

// Objects handed over with autorelease() lose that reference when the pool is drained,
// which the frame loop does once at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();

    void add(Ref* object);
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    AutoreleasePool();
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

}  // namespace sprig
