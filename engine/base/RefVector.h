/*
 * Wraps a std::vector of pointers so that each stored entry owns one reference: adding retains,
 * removing releases. An object stored twice is therefore retained twice. Elements must not be
 * null, since they are retained and released without a test.
 */
#pragma once
// A vector that holds a reference on every element, so pooled objects stay alive when they
// leave the scene graph.
#include <cstddef>
#include <vector>

namespace sprig {

template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& other) : items_(other.items_) { for (T* t : items_) t->retain(); }
    RefVector& operator=(const RefVector& other) {
        // The new elements are retained before the old ones are released, when `copy` goes out of
        // scope, so an object in both vectors never drops to zero in between.
        if (this != &other) { RefVector copy(other); items_.swap(copy.items_); }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* item) { item->retain(); items_.push_back(item); }
    void insert(std::size_t index, T* item) { item->retain(); items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item); }
    // The entry leaves the vector before the release, because releasing may run a destructor that
    // looks at this vector again.
    void erase(std::size_t index) { T* t = items_[index]; items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index)); t->release(); }
    // Removes the first match only; a second entry of the same object keeps its reference.
    bool eraseObject(T* item) {
        for (std::size_t i = 0; i < items_.size(); ++i) if (items_[i] == item) { erase(i); return true; }
        return false;
    }
    // The list is emptied before anything is released, so a destructor that comes back here finds
    // an empty vector, not half-released entries.
    void clear() { std::vector<T*> old; old.swap(items_); for (T* t : old) t->release(); }
    void reserve(std::size_t n) { items_.reserve(n); }

    T* at(std::size_t index) const { return items_.at(index); }
    T* operator[](std::size_t index) const { return items_[index]; }
    T* back() const { return items_.back(); }
    T* front() const { return items_.front(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool contains(const T* item) const { for (T* t : items_) if (t == item) return true; return false; }
    long indexOf(const T* item) const { for (std::size_t i = 0; i < items_.size(); ++i) if (items_[i] == item) return static_cast<long>(i); return -1; }

    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

}  // namespace sprig
