#pragma once
// Carrying a key-value store file over to a new name, its backup with it.
#include <string>

namespace eng {

// When `newPath` does not exist and `oldPath` does, renames the store (and its
// ".bak" beside it, if any) to the new name, so the next open reads it there and
// the old name is never read again. True when something was moved. A failed
// move is logged and leaves the old file where it was.
bool migrateStoreFile(const std::string& oldPath, const std::string& newPath);

}  // namespace eng
