#pragma once
// One instance of T, made with new on the first call and kept until the process ends.

template <class T>
class Singleton {
public:
    static T* instance() {
        if (instance_ == nullptr) instance_ = new T();
        return instance_;
    }

protected:
    Singleton() = default;

private:
    static inline T* instance_ = nullptr;
};
