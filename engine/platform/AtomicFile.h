#pragma once
// Whole-file reads and crash-safe whole-file replacement.
#include <string>

namespace eng {

// True when the file exists and was read completely.
bool readWholeFile(const std::string& path, std::string& out);

// Replaces the file at `path` with `contents` so that, whatever moment the
// process dies at, the path holds either the old or the new contents in full:
// write PATH.tmp, sync it, rename it over PATH, sync the directory. With a
// backup path, the old file (if any) is first kept there, by the same
// atomic-rename rule. False, with a reason, when the new contents were not put
// in place; a failing backup is only reported in `warning`.
bool replaceFileAtomically(const std::string& path, const std::string& contents,
                           const std::string& backupPath, std::string& error, std::string& warning);

// Creates the directory that holds `path` (and its parents) if missing.
bool ensureParentDirectory(const std::string& path, std::string& error);

}  // namespace eng
