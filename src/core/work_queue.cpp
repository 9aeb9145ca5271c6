/*
 * Runs posted jobs on a fixed set of threads, taking the oldest first. The unfinished count covers
 * queued and running jobs alike, so the queue is idle only when it is 0. Destruction waits until
 * the queued jobs have run.
 */
#include "core/work_queue.hpp"

namespace zm {

WorkQueue::WorkQueue(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard g(m_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkQueue::post(std::function<void()> job) {
  {
    std::lock_guard g(m_);
    jobs_.push_back(std::move(job));
    ++unfinished_;
  }
  cv_.notify_one();
}

bool WorkQueue::wait_idle_until(std::chrono::steady_clock::time_point give_up) {
  std::unique_lock lock(m_);
  return idle_.wait_until(lock, give_up, [this] { return unfinished_ == 0; });
}

void WorkQueue::work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // An empty queue gets past the wait only when stopping, so jobs left at shutdown run first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so other threads can post and take jobs meanwhile. An exception
    // leaving the job would end the program.
    job();
    std::lock_guard g(m_);
    if (--unfinished_ == 0) idle_.notify_all();
  }
}

}  // namespace zm
