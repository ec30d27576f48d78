#pragma once
// The game's own three-level log. It is deliberately silent: what must reach the
// developer goes through eng::log instead.
namespace logfile {

void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace logfile
