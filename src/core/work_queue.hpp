#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zm {

// A fixed set of worker threads taking jobs first in, first out. With one thread, jobs run
// strictly in the order they were posted.
class WorkQueue {
 public:
  explicit WorkQueue(unsigned threads);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void post(std::function<void()> job);

  // Waits until every job posted so far has run, or until `give_up`; answers whether they all have.
  bool wait_idle_until(std::chrono::steady_clock::time_point give_up);

 private:
  void work();

  std::mutex m_;
  std::condition_variable cv_;
  std::condition_variable idle_;
  unsigned unfinished_ = 0;  // posted and not yet run to the end
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zm
