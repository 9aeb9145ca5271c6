/*
 * Answers the web view's requests for the app's own URI scheme from memory. Once the scheme is
 * registered on a web context, a request goes through on_request to serve, which asks respond for
 * a shared, read-only answer and streams its body without copying it. Paths under the bulk prefix
 * are looked up in the bulk store, the others in the prepared pages. Both kinds carry the
 * configured content security policy.
 */
#include "platform/gtk/page_scheme.hpp"

#include <libsoup/soup.h>

#include <string_view>

#include "core/app_config.hpp"
#include "core/bulk_store.hpp"
#include "core/page_files.hpp"
#include "core/prepared_pages.hpp"
#include "platform/gtk/boundary.hpp"

namespace zm {
namespace {

constexpr std::string_view kBulkPrefix = "/__bulk/";

PreparedPages& prepared_pages() {
  static PreparedPages pages(embedded_pages(), app_config().content_security_policy);
  return pages;
}

// A bulk path is cut to its key, so "/__bulk/a1" asks the store for "a1". A key the store has
// nothing for ends in the not-found page and is never tried as a page file.
std::shared_ptr<const PageResponse> respond(std::string_view path) {
  const auto& policy = app_config().content_security_policy;
  if (path.starts_with(kBulkPrefix)) {
    if (auto bytes = bulk_store().take(path.substr(kBulkPrefix.size())))
      return std::make_shared<const PageResponse>(PageResponse{200, "application/octet-stream", std::move(*bytes), policy});
    return std::make_shared<const PageResponse>(page_not_found(policy));
  }
  return prepared_pages().serve(path);
}

void serve(WebKitURISchemeRequest* request) {
  using Held = std::shared_ptr<const PageResponse>;
  // The shared pointer itself lives on the heap, so the body outlasts this call; the free function
  // of the bytes deletes it.
  auto* held = new Held(respond(webkit_uri_scheme_request_get_path(request)));
  const PageResponse& page = **held;
  // The stream reads the prepared body in place; the answer is kept until the stream lets go of it.
  GBytes* bytes = g_bytes_new_with_free_func(page.body.data(), page.body.size(),
                                             [](gpointer p) { delete static_cast<Held*>(p); }, held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(page.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, page.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // fetch() sees Content-Type only when it is among these headers too.
  soup_message_headers_append(headers, "Content-Type", page.content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", page.policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  // The response takes over the headers, which is why they are not released below with the rest.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer) {
  const bool served = at_boundary("page request", false, [&] {
    serve(request);
    return true;
  });
  // An exception leaves `served` false, and the request is then finished with an error so that the
  // page's load does not hang.
  if (served) return;
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "The page file could not be served.");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

// Builds the static pages now instead of during the first request.
void prepare_page_files() { prepared_pages(); }

void register_page_scheme(WebKitWebContext* context) {
  const std::string& scheme = app_config().scheme;
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace zm
