#pragma once
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace zm {

// Replaces the file at `path` with `bytes` so that a failure at any point leaves the previous file
// whole: the content goes to a temporary file in the same folder, which is flushed and renamed over the
// target; where the file system allows, that file has no name until it is complete, so a process killed
// part-way leaves nothing behind. A link is followed to its real target. The save is refused wherever a
// plain write would be ("Permission denied"); the target keeps its mode, owner and group. Where a rename
// cannot keep them (a file of another owner, a file with several hard links) the file is written in
// place instead. A failure carries the system's description.
//
// A named temporary left by a save that was killed part-way is removed by the next save to its folder;
// one that a running save still writes is left alone. `named` takes the path of file systems that
// offer no unnamed files on any file system.
enum class Temporary { unnamed_where_offered, named };
Result<void> replace_file(const std::string& path, std::string_view bytes,
                          Temporary temporary = Temporary::unnamed_where_offered);

// Replaces a program file, which may be running: a running program cannot be opened for writing, so
// only the rename into place is tried, and the new file takes the old one's mode.
Result<void> replace_program_file(const std::string& path, std::string_view bytes);

// Whether `replace_program_file` can replace this file: a regular file of ours in a folder we may write.
bool can_replace_program_file(const std::string& path);

}  // namespace zm
