// Growable arrays in an arena, with 32-bit lengths.

#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "allocator/arena.h"
#include "allocator/failure.h"

namespace zarn::allocator {

// The capacity that a vector grows to when it must hold `needed` elements: at least twice the old
// one. Throws LimitError when the block would be larger than 4294967295 bytes.
uint32_t grown_capacity(uint32_t capacity, uint64_t needed, size_t element_size);

// The id of the element that is appended to `length` others. Throws LimitError for 0xFFFFFFFF,
// which every id type keeps for "none".
inline uint32_t next_index(uint32_t length) {
  if (length == UINT32_MAX) limit_exceeded("length exceeds index type range");
  return length;
}

// Growth copies the elements to a new block and leaves the old one to the arena.
template <typename T>
class ArenaVec {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "the arena moves elements as bytes and runs no destructors");

 public:
  explicit ArenaVec(Arena& arena) : arena_(&arena) {}
  ArenaVec(ArenaVec&& other) noexcept : arena_(other.arena_) { *this = std::move(other); }
  ArenaVec& operator=(ArenaVec&& other) noexcept {
    arena_ = other.arena_;
    data_ = std::exchange(other.data_, nullptr);
    len_ = std::exchange(other.len_, 0);
    cap_ = std::exchange(other.cap_, 0);
    return *this;
  }

  uint32_t size() const { return len_; }
  uint32_t capacity() const { return cap_; }
  bool empty() const { return len_ == 0; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  const T* begin() const { return data_; }
  T* end() { return data_ + len_; }
  const T* end() const { return data_ + len_; }

  T& operator[](uint32_t index) { return data_[checked(index)]; }
  const T& operator[](uint32_t index) const { return data_[checked(index)]; }

  void push(T value) {
    if (len_ == cap_) grow(1);
    data_[len_++] = value;
  }

  // Appends `count` uninitialised elements and returns the first.
  T* extend(size_t count) {
    reserve(count);
    T* first = data_ + len_;
    len_ += static_cast<uint32_t>(count);
    return first;
  }

  void append(std::span<const T> values) {
    std::copy(values.begin(), values.end(), extend(values.size()));
  }

  // Makes room for `additional` elements beyond the current length.
  void reserve(uint64_t additional) {
    if (additional > cap_ - len_) grow(additional);
  }

  // Keeps at most the first `length` elements.
  void truncate(uint32_t length) { len_ = std::min(len_, length); }

 private:
  uint32_t checked(uint32_t index) const {
    if (index >= len_) fatal("index out of bounds");
    return index;
  }

  [[gnu::noinline]] void grow(uint64_t additional) {
    const uint64_t needed = std::max(len_ + additional, additional);  // The sum may wrap.
    const uint32_t capacity = grown_capacity(cap_, needed, sizeof(T));
    T* block = arena_->allocate_array<T>(capacity);
    std::copy_n(data_, len_, block);
    data_ = block;
    cap_ = capacity;
  }

  T* data_ = nullptr;
  Arena* arena_;
  uint32_t len_ = 0;
  uint32_t cap_ = 0;
};

// An ArenaVec addressed by `Id`, a struct whose one member is the uint32_t `index`.
template <typename Id, typename T>
class ArenaIndexVec {
 public:
  explicit ArenaIndexVec(Arena& arena) : items_(arena) {}

  uint32_t size() const { return items_.size(); }
  T& operator[](Id id) { return items_[id.index]; }
  const T& operator[](Id id) const { return items_[id.index]; }

  Id push(T value) {
    const Id id{next_index(items_.size())};
    items_.push(value);
    return id;
  }

 private:
  ArenaVec<T> items_;
};

}  // namespace zarn::allocator
