/*
 * Decodes the table's pages ahead of requests on a worker thread; worker and requests meet at one
 * once_flag per page, so whichever comes first decodes it and the other shares the result.
 */
#include "core/prepared_pages.hpp"

namespace zm {

PreparedPages::PreparedPages(const PageTable& table, std::string base_policy)
    : table_(table), policy_(std::move(base_policy)), slots_(std::make_unique<Slot[]>(table.count)) {
  // Started last, because the thread reads the table, policy and slots at once.
  worker_ = std::thread([this] { prepare_all(); });
}

PreparedPages::~PreparedPages() {
  stopping_ = true;
  worker_.join();
}

const std::shared_ptr<const PageResponse>& PreparedPages::prepared(size_t index) {
  Slot& slot = slots_[index];
  // If decoding throws, the flag stays unset and the next call tries again.
  std::call_once(slot.once, [&] {
    slot.response = std::make_shared<const PageResponse>(page_response(table_.files[index], policy_));
  });
  return slot.response;
}

void PreparedPages::prepare_all() noexcept {
  try {
    for (size_t i = 0; i < table_.count && !stopping_; ++i) prepared(i);
  } catch (...) {
    // Out of memory: whatever is left is decoded when it is asked for.
  }
}

std::shared_ptr<const PageResponse> PreparedPages::serve(std::string_view request_path) {
  const auto index = page_index(table_, request_path);
  if (!index) return std::make_shared<const PageResponse>(page_not_found(policy_));
  return prepared(*index);
}

}  // namespace zm
