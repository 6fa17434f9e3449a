// PointerSet: a set of addresses in one open-addressed table (linear probing, kept at most half
// full), so that asking whether an address is in it reads one or two neighbouring slots. The
// world asks it whether a component is alive several times a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PointerSet {
 public:
  /// Return 1 when p is in the set, else 0.
  size_t count(const void* p) const {
    if (!p || slots_.empty()) return 0;
    for (size_t i = home(p);; i = (i + 1) & mask_) {
      if (slots_[i] == p) return 1;
      if (!slots_[i]) return 0;
    }
  }
  /// Add p (null is never added).
  void insert(const void* p) {
    if (!p) return;
    if ((size_ + 1) * 2 > slots_.size()) grow();
    size_t i = home(p);
    for (; slots_[i]; i = (i + 1) & mask_)
      if (slots_[i] == p) return;
    slots_[i] = p;
    ++size_;
  }
  /// Remove p if it is there.
  void erase(const void* p) {
    if (!p || slots_.empty()) return;
    size_t i = home(p);
    for (; slots_[i] != p; i = (i + 1) & mask_)
      if (!slots_[i]) return;
    // Close the gap: later entries of the run that could sit here move back.
    for (size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
      const size_t h = home(slots_[j]);
      // The entry at j may move to i when its home does not lie in (i, j] (cyclically).
      const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = nullptr;
    --size_;
  }
  /// Make room for n addresses in all, so that adding them never grows the table on the way.
  void reserve(size_t n) {
    while (n * 2 > slots_.size()) grow();
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    slots_.clear();
    mask_ = 0;
    size_ = 0;
  }

 private:
  size_t home(const void* p) const {
    uint64_t x = reinterpret_cast<uintptr_t>(p);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<size_t>(x) & mask_;
  }
  void grow() {
    std::vector<const void*> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, nullptr);
    mask_ = slots_.size() - 1;
    size_ = 0;
    for (const void* p : old)
      if (p) insert(p);
  }
  std::vector<const void*> slots_;  // null: empty
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace engine
