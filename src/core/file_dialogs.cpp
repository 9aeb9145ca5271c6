/*
 * Registers three commands that show a dialog and reply from its callback. Each start function
 * takes what it needs from Args and returns; later the DialogAnswer's outcome becomes a path, null
 * or an error text. save_as goes one step further: the chosen path goes to a writer queue, where
 * write_chosen decodes and stores the data, and the reply is posted back to the main thread.
 */
#include "core/file_dialogs.hpp"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/atomic_save.hpp"
#include "core/base64.hpp"
#include "core/path_text.hpp"
#include "core/work_queue.hpp"

namespace zm {
namespace {

Reply path_answer(const std::string& path) { return Reply::json(json_path(path)); }

FileFilter filter_of(const Args& args) { return {args.text("filter_name"), args.text_list("extensions")}; }

// The data is decoded in full before the file is touched, so damaged base64 changes nothing on
// disk. Success answers with the path written.
Reply write_chosen(const std::string& path, const std::string& data_b64) {
  const auto bytes = base64_decode(data_b64);
  if (!bytes) return Reply::error("The file content was damaged before saving.");
  if (const auto saved = replace_file(path, *bytes); !saved) return Reply::error("Could not save the file: " + saved.error());
  return path_answer(path);
}

}  // namespace

// For "7z" the digit is copied and the letter becomes a pair, giving "*.7[zZ]".
std::string case_insensitive_pattern(std::string_view extension) {
  std::string out = "*.";
  for (char c : extension) {
    const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
    if (lower || upper) {
      out += '[';
      out += static_cast<char>(lower ? c : c - 'A' + 'a');
      out += static_cast<char>(lower ? c - 'a' + 'A' : c);
      out += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      out += '[';  // taken literally
      out += c;
      out += ']';
    } else {
      // Digits and the bytes of non-ASCII characters pass unchanged, so the case of a letter such
      // as é still counts.
      out += c;
    }
  }
  return out;
}

// "drawings/plan.pdf" gives "plan.pdf"; a text ending in a slash gives an empty name, since substr
// accepts a start equal to the size.
std::string dialog_default_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of('/');
  return std::string(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
}

// The commands hold dialogs by reference, so it must outlive their use; post_to_main is copied
// into the save_as closure.
void add_file_dialog_commands(CommandTable& table, DialogService& dialogs, PostToMain post_to_main) {
  // The null stands in the place of run: a command that answers later is entered through start
  // alone.
  table.add({"pick_file", {{"filter_name", ArgType::text}, {"extensions", ArgType::text_list}}, Runs::answers_later,
             nullptr, [&dialogs](const Args& args, ReplyFn reply) {
               dialogs.open_file(filter_of(args), [reply = std::move(reply)](DialogAnswer a) {
                 switch (a.outcome) {
                   case DialogAnswer::Outcome::chosen: return reply(path_answer(a.text));
                   case DialogAnswer::Outcome::cancelled: return reply(Reply::null());
                   case DialogAnswer::Outcome::failed: return reply(Reply::error("Could not open the file dialog: " + a.text));
                   case DialogAnswer::Outcome::not_local: return reply(Reply::error("That file cannot be used: " + a.text));
                 }
               });
             }});

  // A folder that is not on this computer has no path the file tree could list: it counts as no choice.
  table.add({"pick_folder", {}, Runs::answers_later, nullptr, [&dialogs](const Args&, ReplyFn reply) {
               dialogs.choose_folder([reply = std::move(reply)](DialogAnswer a) {
                 if (a.outcome == DialogAnswer::Outcome::chosen) return reply(path_answer(a.text));
                 if (a.outcome == DialogAnswer::Outcome::failed)
                   return reply(Reply::error("Could not open the folder dialog: " + a.text));
                 reply(Reply::null());
               });
             }});

  // One worker serves all save_as calls, so two saves never write at the same time. The command
  // and the callbacks of open dialogs share ownership, which keeps the queue alive while either
  // may still post to it.
  auto writer = std::make_shared<WorkQueue>(1);
  table.add({"save_as",
             {{"default_name", ArgType::text},
              {"filter_name", ArgType::text},
              {"extensions", ArgType::text_list},
              {"data_b64", ArgType::text}},
             Runs::answers_later, nullptr,
             [&dialogs, writer, post_to_main](const Args& args, ReplyFn reply) {
               // The dispatcher releases args once the start function has returned, long before
               // the user answers, so the text is copied now. The shared pointer lets the callback
               // and the writer's closure use one copy of what may be a large text.
               auto data = std::make_shared<std::string>(args.text("data_b64"));
               dialogs.save_file(
                   dialog_default_name(args.text("default_name")), filter_of(args),
                   [reply = std::move(reply), data, writer, post_to_main](DialogAnswer a) {
                     // Every outcome but chosen replies right here, without touching the writer
                     // queue.
                     switch (a.outcome) {
                       case DialogAnswer::Outcome::cancelled: return reply(Reply::null());
                       case DialogAnswer::Outcome::failed:
                         return reply(Reply::error("Could not open the save dialog: " + a.text));
                       case DialogAnswer::Outcome::not_local:
                         return reply(Reply::error("That location cannot be used: " + a.text));
                       case DialogAnswer::Outcome::chosen: break;
                     }
                     writer->post([reply, data, path = a.text, post_to_main] {
                       // This closure runs outside run_command, so exceptions are caught here;
                       // otherwise the post below would be skipped and the page would get no
                       // reply.
                       auto answer = std::make_shared<Reply>(Reply::null());
                       try {
                         *answer = write_chosen(path, *data);
                       } catch (const std::exception& e) {
                         *answer = Reply::error(std::string("Could not save the file: ") + e.what());
                       }
                       post_to_main([reply, answer] { reply(std::move(*answer)); });
                     });
                   });
             }});
}

}  // namespace zm
