#pragma once
// The engine's printf-style log, and the fatal assertion stop. Both can be
// captured by tests.
#include <functional>
#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every log line goes to the sink (default: standard error).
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
