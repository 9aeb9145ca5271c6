#pragma once
#include <string>
#include <string_view>

namespace zm {

// The named temporary files of saves: this prefix and a random tail, beside the target. A save holds a
// lock on its temporary from before it has a name until it is renamed; the lock goes with the
// descriptor, so with a process that dies. A temporary that no one holds was left by a save that ended
// part-way.
inline constexpr std::string_view kSaveTemporaryPrefix = ".zentrel-save-";

// Holds the open temporary as being written. Where the file system keeps no locks this does nothing,
// and nothing will ever judge the file stale.
void hold_while_writing(int fd);

// A fresh named temporary in `folder`, open for writing, mode 0600, held; its name goes to `name`.
// -1 with errno set when none can be made.
int make_named_temporary(const std::string& folder, std::string& name);

// Removes the temporaries in `folder` that are ours (our user's regular files) and held by no one. One
// that cannot be judged (it cannot be opened, or the file system keeps no locks) stays.
void remove_stale_temporaries(const std::string& folder);

}  // namespace zm
