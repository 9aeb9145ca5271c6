#include "platform/gtk/web_window.hpp"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "core/bulk_store.hpp"
#include "core/diagnostic_log.hpp"
#include "core/path_text.hpp"
#include "platform/gtk/boundary.hpp"
#include "platform/gtk/file_drops.hpp"
#include "platform/gtk/host_object_js.hpp"
#include "platform/gtk/picture_paste.hpp"
#include "platform/main_thread.hpp"

namespace zm {

// Owned by the list of open windows from creation until its GtkWindow is destroyed. The widgets are
// owned by GTK; the content manager is ours.
struct WebWindow {
  WebWindow(std::string label, Dispatcher& dispatcher, ProgramControl control)
      : label(std::move(label)), content(webkit_user_content_manager_new()), dispatcher(dispatcher), control(control) {}
  ~WebWindow() {
    // The web view may still hold the content manager: no message may reach this record any more.
    g_signal_handlers_disconnect_by_data(content, this);
    g_object_unref(content);
  }
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  std::string label;
  WebKitUserContentManager* content;
  Dispatcher& dispatcher;
  ProgramControl control;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool close_guarded = false;
  std::set<std::string> heard;  // events the current page listens for
};

namespace {

std::vector<std::unique_ptr<WebWindow>>& windows() {
  static std::vector<std::unique_ptr<WebWindow>> all;
  return all;
}

// A widget that may be gone by the time a posted job runs.
class WeakWidget {
 public:
  explicit WeakWidget(GtkWidget* widget) { g_weak_ref_init(&ref_, widget); }
  ~WeakWidget() { g_weak_ref_clear(&ref_); }
  WeakWidget(const WeakWidget&) = delete;
  WeakWidget& operator=(const WeakWidget&) = delete;

  // Runs `job` on the widget when it still exists.
  void with(void (*job)(GtkWidget*)) {
    if (auto* widget = static_cast<GtkWidget*>(g_weak_ref_get(&ref_))) {
      job(widget);
      g_object_unref(widget);
    }
  }

 private:
  GWeakRef ref_;
};

// Window requests of the page run after its call has been answered; a request that comes again after
// the window is gone does nothing.
void later_on_window(GtkWidget* widget, void (*job)(GtkWidget*)) {
  auto weak = std::make_shared<WeakWidget>(widget);
  post_to_main([weak, job] { weak->with(job); });
}

bool is_our_page(const char* uri) {
  if (!uri) return false;
  const std::string origin = app_config().origin + "/";
  return std::string_view(uri).starts_with(origin);
}

void reply_text(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// Answers larger than this travel through the scheme instead of the message.
constexpr size_t kBulkAbove = 512 * 1024;

// Keeps bytes for the page to fetch; whatever it has not fetched is freed when their lifetime ends.
std::string hold_for_page(std::string bytes) {
  std::string token = bulk_store().put(std::move(bytes));
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(BulkStore::kLifetime).count() + 1;
  g_timeout_add_seconds(static_cast<guint>(seconds), [](gpointer) -> gboolean {
    at_boundary("bulk answers", [] { bulk_store().drop_expired(); });
    return G_SOURCE_REMOVE;
  }, nullptr);
  return token;
}

// What the script object receives: {ok, value} or {ok: false, error}; a large or binary answer
// waits in the bulk store and {ok, bulk} names it ({ok, file: {name, path}, bulk} for a file).
std::string envelope(Reply r) {
  switch (r.kind) {
    case Reply::Kind::json: return "{\"ok\":true,\"value\":" + r.body + "}";
    case Reply::Kind::error: return "{\"ok\":false,\"error\":" + json_text(r.body) + "}";
    case Reply::Kind::bytes: return "{\"ok\":true,\"bulk\":\"" + hold_for_page(std::move(r.body)) + "\"}";
    case Reply::Kind::file: break;
  }
  if (r.file->bytes.size() <= kBulkAbove) return "{\"ok\":true,\"value\":" + reply_json(r) + "}";
  return "{\"ok\":true,\"file\":{\"name\":" + json_text(r.file->name) + ",\"path\":" + json_path(r.file->path) +
         "},\"bulk\":\"" + hold_for_page(std::move(r.file->bytes)) + "\"}";
}

void send_event(WebKitWebView* view, const std::string& name, const std::string& payload_json) {
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "name", "s", name.c_str());
  g_variant_dict_insert(&args, "payload", "s", payload_json.c_str());
  // Arguments travel as values, so no script text is built from them.
  webkit_web_view_call_async_javascript_function(view, "if (window.__zentrelHostEvent) __zentrelHostEvent(name, payload);",
                                                 -1, g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Events sent while no page listened, every one in order: two files handed over during start-up
// must both open.
std::map<std::string, std::vector<std::string>>& held_events() {
  static std::map<std::string, std::vector<std::string>> held;
  return held;
}

void page_listens(WebWindow* w, const std::string& name) {
  w->heard.insert(name);
  auto& held = held_events();
  const auto it = held.find(name);
  if (it == held.end()) return;
  for (const auto& payload : it->second) send_event(w->view, name, payload);
  held.erase(it);
}

// The window's own operations behind zentrelHost.window.
Reply window_operation(WebWindow* w, std::string_view op, const nlohmann::json& args) {
  if (op == "window:guard-close") {
    w->close_guarded = args.is_object() && args.value("on", false);
  } else if (op == "window:listen") {
    if (args.is_object() && args.contains("event") && args["event"].is_string()) page_listens(w, args["event"]);
  } else if (op == "window:close") {
    later_on_window(GTK_WIDGET(w->window), [](GtkWidget* window) { gtk_window_close(GTK_WINDOW(window)); });
  } else if (op == "window:destroy") {
    later_on_window(GTK_WIDGET(w->window), gtk_widget_destroy);
  } else {
    return Reply::error("Unknown command " + std::string(op) + ".");
  }
  return Reply::null();
}

// Sends the one answer of a call; an answer that cannot be written reaches the page as an error.
void answer(WebKitScriptMessageReply* reply, JSCContext* context, Reply r) {
  std::string text;
  try {
    text = envelope(std::move(r));
  } catch (const std::exception& e) {
    text = envelope(Reply::error(std::string("The answer could not be sent: ") + e.what()));
  }
  reply_text(reply, context, text);
}

// Answers at once, or hands the call to the dispatcher, which answers later.
void handle_message(WebWindow* w, JSCValue* message, WebKitScriptMessageReply* reply, JSCContext* context,
                    bool& handed_over) {
  if (!is_our_page(webkit_web_view_get_uri(w->view)) || !jsc_value_is_string(message)) {
    return answer(reply, context, Reply::error("Commands are accepted only from the program's own pages."));
  }
  char* text = jsc_value_to_string(message);
  const nlohmann::json call = nlohmann::json::parse(text, nullptr, false);
  g_free(text);
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    return answer(reply, context, Reply::error("A command call must name its command."));
  }
  const std::string name = call["cmd"];
  const nlohmann::json args = call.value("args", nlohmann::json::object());
  if (name.starts_with("window:")) return answer(reply, context, window_operation(w, name, args));
  Dispatcher* dispatcher = &w->dispatcher;
  if (name.starts_with("updater:") || name.starts_with("process:")) {
    dispatcher = w->control.dispatcher;
    if (!dispatcher) return answer(reply, context, Reply::error("This window cannot update or restart the program."));
  }
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  handed_over = true;
  dispatcher->dispatch(name, args, [reply, context](Reply r) {
    answer(reply, context, std::move(r));
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  JSCContext* context = jsc_value_get_context(message);
  // Every call gets an answer: an unanswered call would leave the page's promise hanging.
  bool handed_over = false;
  const bool handled = at_boundary("command call", false, [&] {
    handle_message(static_cast<WebWindow*>(data), message, reply, context, handed_over);
    return true;
  });
  if (!handled && !handed_over) {
    at_boundary("command call", [&] { answer(reply, context, Reply::error("The command could not be handled.")); });
  }
  return TRUE;
}

gboolean decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!is_our_page(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  return at_boundary("navigation", FALSE, [&] { return decide_policy(decision, type); });
}

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  if (!w->close_guarded) return FALSE;
  // The page decides: its close guard may save first, then destroys the window itself.
  send_event(w->view, "window:close-requested", "null");
  return TRUE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  // A page that is gone cannot answer a close request; let the window close normally.
  w->close_guarded = false;
  at_boundary("page stopped", [&] {
    snip_log("  ERR | the page of window '" + w->label + "' stopped (reason " + std::to_string(reason) + ")");
  });
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new page starts with no listeners of its own.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<WebWindow*>(data)->heard.clear();
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& all = windows();
  std::erase_if(all, [data](const auto& w) { return w.get() == data; });
  if (all.empty()) gtk_main_quit();
}

std::string host_object_source(const WindowConfig& config, const ProgramControl& control) {
  std::string js = kHostObjectJs;
  const auto fill = [&](std::string_view marker, const std::string& value) {
    const auto at = js.find(marker);
    if (at != std::string::npos) js.replace(at, marker.size(), value);
  };
  fill("@WINDOW_LABEL@", config.label);
  fill("@VERSION@", app_config().version);
  fill("@CAN_UPDATE@", control.can_update ? "yes" : "no");
  fill("@CAN_RELAUNCH@", control.can_relaunch ? "yes" : "no");
  return js;
}

void add_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void open_web_window(WebKitWebContext* context, Dispatcher& dispatcher, const WindowOptions& options) {
  const WindowConfig& config = options.config;
  auto* w = windows().emplace_back(std::make_unique<WebWindow>(config.label, dispatcher, options.control)).get();
  webkit_user_content_manager_register_script_message_handler_with_reply(w->content, "zentrel", nullptr);
  g_signal_connect(w->content, "script-message-with-reply-received::zentrel", G_CALLBACK(on_message), w);
  add_script(w->content, host_object_source(config, options.control));
  if (!options.extra_script.empty()) add_script(w->content, options.extra_script);

  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                         w->content, nullptr));
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), w);
  g_signal_connect(w->view, "permission-request", G_CALLBACK(on_permission_request), w);
  g_signal_connect(w->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), w);
  g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), w);
  report_file_drops(w->view);

  w->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(w->window, config.title.c_str());
  gtk_window_set_default_size(w->window, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(w->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete), w);
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), w);
  deliver_picture_pastes(w->window, w->view);

  webkit_web_view_load_uri(w->view, (app_config().origin + "/" + config.page).c_str());
  if (options.before_show) options.before_show(w->window);
  gtk_widget_show_all(GTK_WIDGET(w->window));
}

void send_event_to_view(WebKitWebView* view, const std::string& name, const std::string& payload_json) {
  send_event(view, name, payload_json);
}

void send_event_to_all_views(const std::string& name, const std::string& payload_json) {
  for (const auto& w : windows()) send_event(w->view, name, payload_json);
}

void send_event_when_heard(const std::string& name, const std::string& payload_json) {
  bool heard = false;
  for (const auto& w : windows()) {
    if (!w->heard.contains(name)) continue;
    send_event(w->view, name, payload_json);
    heard = true;
  }
  if (!heard) held_events()[name].push_back(payload_json);
}

bool bring_window_forward(const std::string& label) {
  for (const auto& w : windows()) {
    if (w->label != label) continue;
    gtk_window_deiconify(w->window);
    gtk_widget_show(GTK_WIDGET(w->window));
    gtk_window_present(w->window);
    return true;
  }
  return false;
}

}  // namespace zm
