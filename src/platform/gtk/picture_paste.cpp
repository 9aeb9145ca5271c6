/*
 * Takes over the paste keys while the clipboard offers a PNG and gives the page a paste event
 * holding the picture. The key handler checks the offer, requests the bytes and swallows the key;
 * the bytes arrive in a later callback, which passes them in base64 to a script run in the view. A
 * reference to the view is held between the two, so it still exists when the answer comes.
 */
#include "platform/gtk/picture_paste.hpp"

#include <gdk/gdkkeysyms.h>

#include <string>

#include "core/base64.hpp"
#include "platform/gtk/boundary.hpp"

namespace zm {
namespace {

constexpr const char* kPngType = "image/png";

// Runs in the page with `data` (the PNG in base64) as its argument. The event is not trusted, so the
// page's paste handling must not ask for that.
constexpr const char* kDispatchPaste = R"js(
const file = new File([Uint8Array.fromBase64(data)], 'image.png', { type: 'image/png' });
const clipboardData = new DataTransfer();
clipboardData.items.add(file);
const target = document.activeElement || document.body || document.documentElement;
target.dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true, composed: true }));
)js";

bool is_paste_key(const GdkEventKey* key) {
  // Caps Lock and Num Lock are masked out and the key is lowered, so Ctrl+V also matches when Caps
  // Lock makes it arrive as "V". The modifiers are compared exactly, so Ctrl+Shift+V is left to
  // the web view.
  const guint mods = key->state & gtk_accelerator_get_default_mod_mask();
  const guint keyval = gdk_keyval_to_lower(key->keyval);
  return (mods == GDK_CONTROL_MASK && keyval == GDK_KEY_v) ||
         (mods == GDK_SHIFT_MASK && (keyval == GDK_KEY_Insert || keyval == GDK_KEY_KP_Insert));
}

void on_png_received(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(selection, &length);
  // The length is -1 when the transfer failed; nothing is pasted then, but the reference below is
  // still released.
  if (bytes && length > 0) at_boundary("picture paste", [&] {
    const std::string b64 = base64_encode(std::string_view(reinterpret_cast<const char*>(bytes), length));
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert(&args, "data", "s", b64.c_str());
    // The -1 marks the script as null-terminated, and the dictionary's key becomes the variable
    // "data" inside it.
    webkit_web_view_call_async_javascript_function(view, kDispatchPaste, -1, g_variant_dict_end(&args), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
  });
  g_object_unref(view);
}

gboolean on_key_press(GtkWidget*, GdkEventKey* key, gpointer data) {
  if (!is_paste_key(key)) return FALSE;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  const GdkAtom png = gdk_atom_intern_static_string(kPngType);
  // This wait runs the main loop until the clipboard's owner answers, so other events can be
  // handled during this key press.
  if (!gtk_clipboard_wait_is_target_available(clipboard, png)) return FALSE;
  // GTK calls back even when the request fails, and the callback gives this reference back.
  gtk_clipboard_request_contents(clipboard, png, on_png_received, g_object_ref(data));
  return TRUE;  // the web view's own paste would deliver an empty event
}

}  // namespace

void deliver_picture_pastes(GtkWindow* window, WebKitWebView* view) {
  // The window sees a key before its focused child, so returning TRUE keeps it from the view. The
  // connection ends when the view is destroyed.
  g_signal_connect_object(window, "key-press-event", G_CALLBACK(on_key_press), view, G_CONNECT_DEFAULT);
}

}  // namespace zm
