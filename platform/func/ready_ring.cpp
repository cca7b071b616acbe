// ReadyRing: the io_uring behind the system-call-free readiness check.
#include "ready_ring.h"

#include <fcntl.h>
#include <linux/io_uring.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

// Kernel headers older than the kernel: the values are fixed by its ABI.
#ifndef IORING_SETUP_TASKRUN_FLAG
#define IORING_SETUP_TASKRUN_FLAG (1U << 9)
#endif
#ifndef IORING_SETUP_SINGLE_ISSUER
#define IORING_SETUP_SINGLE_ISSUER (1U << 12)
#endif
#ifndef IORING_SETUP_DEFER_TASKRUN
#define IORING_SETUP_DEFER_TASKRUN (1U << 13)
#endif

namespace vorn::func {

namespace {

// Ids start at 1, so the thread's initial 0 matches no opened ring.
std::atomic<uint64_t> lastRingId{0};
thread_local uint64_t ringOfThisThread = 0;  // the id of the ring this thread set up

// GETEVENTS with a minimum of 0 runs the completions the kernel deferred and returns without
// waiting. The result is the number of entries submitted, or -1 on failure.
int enter(int ring, unsigned toSubmit) {
  return static_cast<int>(::syscall(__NR_io_uring_enter, ring, toSubmit, 0, IORING_ENTER_GETEVENTS, nullptr, 0));
}

}  // namespace

bool ReadyRing::open(int fd) {
  close();
  io_uring_params p{};
  p.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN | IORING_SETUP_TASKRUN_FLAG;
  int ring = static_cast<int>(::syscall(__NR_io_uring_setup, 2, &p));
  if (ring < 0) return false;
  ring_ = ring;
  ::fcntl(ring, F_SETFD, FD_CLOEXEC);  // a program it starts has no use for it
  fd_ = fd;
  if (!(p.features & IORING_FEAT_SINGLE_MMAP)) {
    close();
    return false;
  }
  // One mapping holds both rings, so it must reach as far as the one that ends later.
  size_t sq = p.sq_off.array + p.sq_entries * sizeof(unsigned);
  size_t cq = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
  mapSize_ = sq > cq ? sq : cq;
  void* m = ::mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQ_RING);
  sqesSize_ = p.sq_entries * sizeof(io_uring_sqe);
  void* s = ::mmap(nullptr, sqesSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQES);
  // MAP_FAILED becomes null before the check, so close() unmaps only a mapping that succeeded.
  map_ = m == MAP_FAILED ? nullptr : m;
  sqes_ = s == MAP_FAILED ? nullptr : static_cast<io_uring_sqe*>(s);
  if (!map_ || !sqes_) {
    close();
    return false;
  }
  auto* base = static_cast<char*>(map_);
  sqTail_ = reinterpret_cast<unsigned*>(base + p.sq_off.tail);
  sqMask_ = reinterpret_cast<unsigned*>(base + p.sq_off.ring_mask);
  sqArray_ = reinterpret_cast<unsigned*>(base + p.sq_off.array);
  sqFlags_ = reinterpret_cast<unsigned*>(base + p.sq_off.flags);
  cqHead_ = reinterpret_cast<unsigned*>(base + p.cq_off.head);
  cqTail_ = reinterpret_cast<unsigned*>(base + p.cq_off.tail);
  // A thread remembers only the last ring it opened: after a second open() on it, mine() is false
  // for the earlier ring.
  id_ = lastRingId.fetch_add(1) + 1;
  ringOfThisThread = id_;
  if (!arm()) {
    close();
    return false;
  }
  return true;
}

bool ReadyRing::mine() const noexcept { return ring_ >= 0 && ringOfThisThread == id_; }

bool ReadyRing::collect() {
  // Runs the deferred completion (which clears the flag), then drops every
  // completion queued.
  if (enter(ring_, 0) < 0) return false;
  // Moving the head up to the tail empties the queue in one store; quiet() compares the same two
  // values.
  __atomic_store_n(cqHead_, __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE), __ATOMIC_RELEASE);
  armed_ = false;
  return true;
}

bool ReadyRing::arm() {
  // The tail keeps counting and the mask picks the slot: with two entries the mask is 1, so tail 5
  // uses slot 1.
  unsigned tail = *sqTail_;
  unsigned slot = tail & *sqMask_;
  io_uring_sqe& e = sqes_[slot];
  std::memset(&e, 0, sizeof e);
  e.opcode = IORING_OP_POLL_ADD;
  e.fd = fd_;
  e.poll32_events = POLLIN;
  sqArray_[slot] = slot;
  // Release order, so the kernel cannot see the new tail before the entry and its array index are
  // written.
  __atomic_store_n(sqTail_, tail + 1, __ATOMIC_RELEASE);
  armed_ = enter(ring_, 1) == 1;
  return armed_;
}

// Copes with a partly opened ring and with a second call, since each handle is tested and then
// reset. The ring pointers keep their old values; clearing armed_ stops quiet() from reading them
// after the unmapping.
void ReadyRing::close() noexcept {
  if (sqes_) ::munmap(sqes_, sqesSize_);
  if (map_) ::munmap(map_, mapSize_);
  if (ring_ >= 0) ::close(ring_);
  sqes_ = nullptr;
  map_ = nullptr;
  ring_ = -1;
  fd_ = -1;
  armed_ = false;
  id_ = 0;
}

}  // namespace vorn::func
