// ReadyRing: tells without a system call whether a descriptor may have
// become readable since the ring was last armed.
//
// Arming submits a one-shot poll of the descriptor to a small io_uring set up
// with deferred task running for one issuer and the task-run flag. When the
// descriptor's wait queue is woken (for an inotify descriptor: inside the
// system call that changed the watched folder, before that call returns),
// the kernel queues the poll's completion and sets IORING_SQ_TASKRUN in the
// ring's shared memory at once; the completion itself waits until the
// issuer asks for it. So "nothing since arming" is two loads of shared
// memory: no completion queued and the flag clear. Only the thread that set
// the ring up can re-arm it (other threads see the ring fired and check the
// descriptor themselves until it is re-armed).
//
// Where the kernel refuses such a ring (before 6.1, io_uring disabled, a
// seccomp filter), open() fails and the caller checks the descriptor by
// system call as before.
#pragma once

#include <cstdint>

struct io_uring_sqe;

namespace vorn::func {

class ReadyRing {
 public:
  ReadyRing() = default;
  ReadyRing(const ReadyRing&) = delete;
  ReadyRing& operator=(const ReadyRing&) = delete;
  ~ReadyRing() { close(); }

  // Sets the ring up for `fd` on the calling thread and arms it; false when
  // the kernel refuses.
  bool open(int fd);
  // True while armed with nothing queued on the descriptor since.
  bool quiet() const noexcept {
    return armed_ && __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE) == *cqHead_ &&
           (__atomic_load_n(sqFlags_, __ATOMIC_ACQUIRE) & kTaskRunFlag) == 0;
  }
  // True on the thread that set the ring up (the one that may re-arm it).
  bool mine() const noexcept;
  // On that thread: takes the fired poll's completion, clearing the flag;
  // call before reading the descriptor empty.
  bool collect();
  // On that thread: arms a new poll; call after reading the descriptor empty
  // (a descriptor still readable completes the poll at once).
  bool arm();
  // Unmaps the ring and closes it; in a forked child it leaves the parent's
  // ring as it is.
  void close() noexcept;
  bool isOpen() const noexcept { return ring_ >= 0; }

 private:
  static constexpr unsigned kTaskRunFlag = 1u << 2;  // IORING_SQ_TASKRUN

  int ring_ = -1;
  int fd_ = -1;
  bool armed_ = false;
  uint64_t id_ = 0;  // which ring this is, for mine()
  void* map_ = nullptr;
  unsigned long mapSize_ = 0;
  io_uring_sqe* sqes_ = nullptr;
  unsigned long sqesSize_ = 0;
  unsigned* sqTail_ = nullptr;
  unsigned* sqMask_ = nullptr;
  unsigned* sqArray_ = nullptr;
  unsigned* sqFlags_ = nullptr;
  unsigned* cqHead_ = nullptr;
  unsigned* cqTail_ = nullptr;
};

}  // namespace vorn::func
