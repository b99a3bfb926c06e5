#pragma once
// A double-ended queue of pointers with a fixed capacity, kept in place: pushing and popping never
// allocates, so the world's boards and monsters can come and go every pass without touching the heap.
#include <array>
#include <cstddef>

#include "engine/base/Log.h"

template <class T, std::size_t Capacity>
class FixedRing {
public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == Capacity; }
    static constexpr std::size_t capacity() { return Capacity; }

    T& operator[](std::size_t i) { return items_[(head_ + i) % Capacity]; }
    const T& operator[](std::size_t i) const { return items_[(head_ + i) % Capacity]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[count_ - 1]; }
    const T& back() const { return (*this)[count_ - 1]; }

    // False (and an assertion report) when the ring is full; the item is not kept then.
    bool push_back(const T& item) {
        if (count_ == Capacity) {
            SPRIG_ASSERT(false, "ring is full");
            return false;
        }
        items_[(head_ + count_) % Capacity] = item;
        ++count_;
        return true;
    }
    void pop_front() {
        if (count_ == 0) return;
        items_[head_] = T();
        head_ = (head_ + 1) % Capacity;
        --count_;
    }
    void clear() {
        while (count_ > 0) pop_front();
        head_ = 0;
    }

    class const_iterator {
    public:
        const_iterator(const FixedRing* ring, std::size_t i) : ring_(ring), i_(i) {}
        const T& operator*() const { return (*ring_)[i_]; }
        const_iterator& operator++() { ++i_; return *this; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const FixedRing* ring_;
        std::size_t i_;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count_); }

private:
    std::array<T, Capacity> items_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};
