#pragma once
// The engine's printf-style log, and the fatal assertion stop. Both can be
// captured by tests.
#include <functional>
#include <string>
#include <vector>

namespace eng {

// How much a line matters. A plain `log` is a warning: most engine and game
// lines report a problem in data or the platform. Chatter (what was loaded,
// which text was added) is debug and hidden unless asked for.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines below the threshold are dropped (default: warnings and errors pass).
// Live captures (LogCapture) still record every line, whatever the threshold.
void setLogThreshold(LogLevel level);
LogLevel getLogThreshold();
// "debug", "info", "warning" (or "warn"), "error", any case; false for anything else.
bool parseLogLevel(const std::string& text, LogLevel& out);
// The threshold a program starts with: debug when asked for on its command line
// (verbose), else the level an environment value names, else warnings.
LogLevel chooseLogThreshold(bool verbose, const char* envValue);

// Every log line that passes the threshold goes to the sink (default: standard error).
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // empty restores the default
void resetLogSink();

// Collects log lines while alive (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& text) const;  // some line contains text
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

// Fatal assertions: the handler receives the full message; the default prints it
// and aborts. Tests install a handler that throws to intercept the stop.
using FatalHandler = std::function<void(const std::string& message)>;
void setFatalHandler(FatalHandler handler);  // empty restores the default
[[noreturn]] void fatal(const std::string& message);

}  // namespace eng
