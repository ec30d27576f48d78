/*
 * Discards every message: all three bodies are empty.
 */
#include "support/logfile.h"

namespace logfile {

void info(const char*, ...) {}
void warning(const char*, ...) {}
void error(const char*, ...) {}

}  // namespace logfile
