#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

// Loader threads log too, so the sink and handler are guarded. These live for
// the whole process (never destroyed), so objects torn down at exit can still log.
std::recursive_mutex& logMutex() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

LogSink& currentSink() {
    static auto* sink = new LogSink;
    return *sink;
}

FatalHandler& currentFatalHandler() {
    static auto* handler = new FatalHandler;
    return *handler;
}

void writeToStderr(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void emit(const std::string& line) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    LogSink& sink = currentSink();
    if (sink) {
        sink(line);
    } else {
        writeToStderr(line);
    }
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    // Callers often end their format with a newline; a line is one line either way.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    emit(line);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    currentSink() = std::move(sink);
}

void resetLogSink() {
    setLogSink(nullptr);
}

namespace {
// The sinks that the live captures replaced, innermost last, so that nested
// captures put back what they found.
std::vector<LogSink>& replacedSinks() {
    static auto* sinks = new std::vector<LogSink>;
    return *sinks;
}
}  // namespace

LogCapture::LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    replacedSinks().push_back(currentSink());
    currentSink() = [this](const std::string& line) { m_lines.push_back(line); };
}

LogCapture::~LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    auto& sinks = replacedSinks();
    if (!sinks.empty()) {
        currentSink() = std::move(sinks.back());
        sinks.pop_back();
    } else {
        currentSink() = nullptr;
    }
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    for (const auto& line : m_lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void setFatalHandler(FatalHandler handler) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    currentFatalHandler() = std::move(handler);
}

void fatal(const std::string& message) {
    FatalHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(logMutex());
        handler = currentFatalHandler();
    }
    if (handler) {
        handler(message);  // a test handler normally throws from here
    } else {
        writeToStderr("FATAL: " + message);
    }
    // A handler that returns must not let the program carry on past a broken invariant.
    std::abort();
}

}  // namespace eng
