/*
 * Fetches one address into memory with libcurl, blocking until the transfer ends. `take` gathers
 * the body piece by piece and stops it at the size limit. Afterwards size, transfer error and HTTP
 * status are checked in that order, and the first failure becomes the error text. Each call has
 * its own handle; only the library's set-up is shared.
 */
#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "core/app_config.hpp"
#include "platform/https_fetch.hpp"

namespace zm {
namespace {

// Long enough for a slow network, short enough that a server that never answers is given up soon.
constexpr long kConnectSeconds = 10;
// A transfer that brings nothing for this long has stalled.
constexpr long kStallSeconds = 30;

struct Download {
  std::string bytes;
  size_t max_bytes;
  bool too_large = false;
};

// A server that sends no length, or the wrong one, is still held to the size limit.
size_t take(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const size_t n = size * count;
  // With a limit of 1000 and 900 bytes held, a piece of 100 still fits; one of 101 is refused
  // whole.
  if (download->bytes.size() + n > download->max_bytes) {
    download->too_large = true;
    // Taking fewer bytes than offered makes curl abort with a general write error; the flag tells
    // the caller that size was the cause.
    return 0;
  }
  download->bytes.append(data, n);
  return n;
}

std::string reason(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return "only secure (https) addresses are allowed.";
    case CURLE_COULDNT_RESOLVE_HOST: return "the server's name could not be found.";
    case CURLE_COULDNT_CONNECT: return "the server could not be reached.";
    case CURLE_OPERATION_TIMEDOUT: return "the server did not answer in time.";
    case CURLE_PEER_FAILED_VERIFICATION: return "the server's certificate could not be verified.";
    case CURLE_SSL_CONNECT_ERROR: return "no secure connection could be made.";
    case CURLE_TOO_MANY_REDIRECTS: return "the server sent too many redirections.";
    default: return std::string(curl_easy_strerror(code)) + ".";
  }
}

}  // namespace

Result<std::string> https_fetch(const std::string& url, const FetchLimits& limits, const std::string& ca_file) {
  using Answer = Result<std::string>;
  static std::once_flag started;
  // Concurrent first calls wait here until the set-up is complete.
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Answer::failure("the network library could not start.");
  CURL* h = curl.get();
  Download download{{}, limits.max_bytes};
  const std::string agent = app_config().product_name + "/" + app_config().version;

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 also requires the certificate to match the host name; a valid certificate for
  // another host fails.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
    // Clears the default certificate folder, which would otherwise be trusted beside `ca_file`.
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // signals would reach other threads
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  // Together with the next option: under 1 byte a second for 30 seconds ends the transfer as timed
  // out.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.total_seconds);
  // Refuses an announced length above the limit before the body is downloaded; `take` covers the
  // unannounced case.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, take);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &download);

  const CURLcode code = curl_easy_perform(h);
  if (download.too_large || code == CURLE_FILESIZE_EXCEEDED)
    return Answer::failure("the answer is larger than " + std::to_string(limits.max_bytes / (1024 * 1024)) + " MB.");
  if (code != CURLE_OK) return Answer::failure(reason(code));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // Redirections have been followed by now, so this is the final answer's status; a 404 page
  // arrives as a successful transfer and is refused only here.
  if (status != 200) return Answer::failure("the server answered with status " + std::to_string(status) + ".");
  return std::move(download.bytes);
}

}  // namespace zm
