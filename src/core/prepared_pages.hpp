#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/page_files.hpp"

namespace zm {

// The page files' answers, decoded on a thread of their own from construction on, so that the page's
// requests do not wait for Brotli on the main thread. A request for a file not decoded yet decodes it
// itself, or waits while the thread is decoding that one.
class PreparedPages {
 public:
  PreparedPages(const PageTable& table, std::string base_policy);
  ~PreparedPages();  // stops the thread between two files and waits for it
  PreparedPages(const PreparedPages&) = delete;
  PreparedPages& operator=(const PreparedPages&) = delete;

  // Safe from any thread; the answer is shared, never copied.
  std::shared_ptr<const PageResponse> serve(std::string_view request_path);

 private:
  struct Slot {
    std::once_flag once;
    std::shared_ptr<const PageResponse> response;
  };
  const std::shared_ptr<const PageResponse>& prepared(size_t index);
  void prepare_all() noexcept;

  const PageTable& table_;
  const std::string policy_;
  std::unique_ptr<Slot[]> slots_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace zm
