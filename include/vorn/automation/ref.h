// Intrusive reference counting for automation objects.
//
// Every object handed across the automation boundary (components, host
// controls, class factories) derives from Object and is held through Ref<T>.
// The count is atomic so that a reference may be dropped from any thread,
// although objects themselves are used on their creating thread only.
//
// An object of a family that is used by one thread at a time, references
// included (the data-access objects: a connection and everything reached
// through it), may count without the processor's locked instructions
// (countOnOneThread): a walk takes and drops a reference per value read, and
// a locked add and subtract cost about as much as reading the value itself.
// Such an object may still move from thread to thread, as long as whatever
// hands it over (a lock, a queue, a thread's start or join) orders the
// threads' uses of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "vorn/export/vornauto.h"

namespace vorn {

class VORNAUTO_EXPORT Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  void addRef() const noexcept {
    if (oneThread_)
      refs_.store(refs_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    else
      refs_.fetch_add(1, std::memory_order_relaxed);
  }
  void release() const noexcept {
    if (oneThread_) {
      const int32_t left = refs_.load(std::memory_order_relaxed) - 1;
      refs_.store(left, std::memory_order_relaxed);
      if (left == 0) delete this;
    } else if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete this;
    }
  }
  int32_t refCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

 protected:
  // Counts this object's references without locked instructions: for an
  // object whose references are taken and dropped only by the thread that
  // uses it at the time (see above). Called by the constructor, before the
  // first reference is taken.
  void countOnOneThread() noexcept { oneThread_ = true; }

 private:
  mutable std::atomic<int32_t> refs_{0};
  bool oneThread_ = false;
};

// Ref<T> counts through refAdd/refRelease, found by argument-dependent
// lookup, so that a Ref of a class declared but not yet defined (Dispatch in
// variant.h) can be held; the class's own header or source provides them.
template <class T>
inline void refAdd(const T* p) noexcept { p->addRef(); }
template <class T>
inline void refRelease(const T* p) noexcept { p->release(); }

template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) { if (p_) refAdd(p_); }
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
  template <class U>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() { if (p_) refRelease(p_); }

  // Takes over a reference already counted for the caller (as a C entry
  // point hands one out) without counting another.
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }

  Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  T* detach() noexcept { return std::exchange(p_, nullptr); }
  void reset() noexcept { Ref().swap(*this); }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

// Creates an object and takes the first reference on it.
template <class T, class... A>
Ref<T> make(A&&... a) { return Ref<T>(new T(std::forward<A>(a)...)); }

}  // namespace vorn
