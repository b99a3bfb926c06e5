#pragma once
// Intrusive reference counting shared by every engine object that can live in the scene graph.
// A new object starts with one reference owned by its creator; create() helpers hand that reference
// to the autorelease pool, which drops it at the end of the frame unless someone retained the object.
#include <cstdint>

namespace sprig {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

// Two-step creation used by every node class: construct, run init(), autorelease; null on failure.
template <class T, class... Args>
T* createWithInit(Args&&... args) {
    T* object = new T(static_cast<Args&&>(args)...);
    if (object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Retaining smart pointer for owners outside the scene graph (pools, caches, tests).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT(google-explicit-constructor)
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept { if (this != &o) { if (p_) p_->release(); p_ = o.p_; o.p_ = nullptr; } return *this; }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    void reset(T* p = nullptr) { if (p) p->retain(); if (p_) p_->release(); p_ = p; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace sprig
