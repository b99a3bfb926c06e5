#pragma once
#include "engine/base/Ref.h"

namespace sprig {

// A reference-counted integer, the object carried by notifications such as an ad request's result.
class Integer : public Ref {
public:
    static Integer* create(int value) {
        auto* i = new Integer(value);
        i->autorelease();
        return i;
    }
    int getValue() const { return value_; }

private:
    explicit Integer(int value) : value_(value) {}
    int value_;
};

}  // namespace sprig
