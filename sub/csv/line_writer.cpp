/*
 * Gathers text in a block and passes full blocks through a bounded queue to a thread that writes
 * them to the output file. The caller appends to filling_ and commits; handOver() queues the block
 * and takes an emptied one back from spare_. lock_ guards the queue, the spares and the flags, and
 * changed_ wakes whichever side waits.
 */
#include "line_writer.h"

#include <system_error>
#include <utility>

namespace vorn::csv {

namespace {

constexpr size_t kBlockUnits = 32u << 10;  // UTF-16 units of lines per block
constexpr size_t kMaxWaiting = 2;          // full blocks not written yet

}  // namespace

LineWriter::LineWriter(text::SequentialFile& out) : out_(out) { filling_.reserve(kBlockUnits + 4096); }

LineWriter::~LineWriter() { finish(); }

bool LineWriter::commit() {
  committed_ = filling_.size();
  if (committed_ < kBlockUnits) return true;
  handOver();
  std::lock_guard hold(lock_);
  return !failed_;
}

void LineWriter::handOver() {
  if (!thread_.joinable() && !alone_) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      alone_ = true;  // no thread to be had: written on the caller's thread
    }
  }
  if (alone_) {
    write(filling_);
  } else {
    std::unique_lock hold(lock_);
    // A failed file also ends the wait; the queue may then grow past two blocks, which write()
    // drops.
    changed_.wait(hold, [&] { return full_.size() < kMaxWaiting || failed_; });
    full_.push_back(std::move(filling_));
    filling_ = std::u16string();
    if (!spare_.empty()) {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    changed_.notify_all();
  }
  filling_.clear();
  filling_.reserve(kBlockUnits + 4096);
  committed_ = 0;
}

void LineWriter::write(const std::u16string& block) noexcept {
  {
    std::lock_guard hold(lock_);
    // The lock is released before the file is written, so the caller can queue blocks meanwhile.
    if (failed_ || block.empty()) return;
  }
  try {
    out_.write(block, &report_);
  } catch (...) {
    std::lock_guard hold(lock_);
    failed_ = true;
  }
}

void LineWriter::run() noexcept {
  for (;;) {
    std::u16string block;
    {
      std::unique_lock hold(lock_);
      changed_.wait(hold, [&] { return !full_.empty() || done_; });
      // done_ alone does not end the loop: blocks still queued are taken first.
      if (full_.empty()) break;
      block = std::move(full_.front());
      full_.pop_front();
      changed_.notify_all();
    }
    write(block);
    block.clear();
    std::lock_guard hold(lock_);
    spare_.push_back(std::move(block));
  }
}

void LineWriter::finish() noexcept {
  if (finished_) return;
  finished_ = true;
  // With 300 units in the block and 250 committed, the last 50 are cut off.
  filling_.resize(committed_);  // a line not committed is not written
  if (!thread_.joinable()) {
    write(filling_);
    return;
  }
  {
    std::unique_lock hold(lock_);
    if (!filling_.empty()) full_.push_back(std::move(filling_));
    done_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

bool LineWriter::fileFailed() {
  std::lock_guard hold(lock_);
  return failed_;
}

size_t LineWriter::lost() {
  std::lock_guard hold(lock_);
  return report_.lost;
}

}  // namespace vorn::csv
