/*
 * Formats log messages, filters them by level and passes each surviving line to the installed sink
 * or to standard error; it also holds the fatal stop. The printf-style functions share one path: a
 * level check, then formatting, then delivery under the lock. The sink, the fatal handler and the
 * captures' bookkeeping share one mutex, while the threshold is atomic so that it can be read
 * without it. A capture swaps in its own sink and switches filtering off for as long as it lives.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

// Loader threads log too, so the sink and handler are guarded. These live for
// the whole process (never destroyed), so objects torn down at exit can still log.
std::recursive_mutex& logMutex() {
    // Recursive because a sink is called with the lock held: one that logs or searches a capture
    // on the same thread would deadlock on a plain mutex.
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

std::atomic<int> g_threshold{static_cast<int>(LogLevel::Warning)};
// Number of live LogCapture objects; while one lives, nothing is filtered.
int g_captures = 0;

void emit(LogLevel level, const std::string& line) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    // Checked again after the caller's first look, because the last capture may have ended, or the
    // threshold risen, while the line was being formatted.
    if (g_captures == 0 && static_cast<int>(level) < g_threshold.load()) {
        return;
    }
    LogSink& sink = currentSink();
    if (sink) {
        sink(line);
    } else {
        writeToStderr(line);
    }
}

std::string formatLine(const char* format, va_list args) {
    // Formatting takes two passes, and a va_list may be walked only once, so the measuring pass
    // uses a copy.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        // The extra byte is for the terminator that vsnprintf writes. "x=%d" with 42 needs 4
        // characters, so the string grows to 5 and is then cut back to 4. An error or an empty
        // result skips this and leaves the line empty.
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(needed));
    }
    // Callers often end their format with a newline; a line is one line either way.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// Spares the formatting of lines that would be dropped. A level at or above the threshold is
// accepted without the lock; only lower ones take it, to see whether a capture is alive.
bool wanted(LogLevel level) {
    if (static_cast<int>(level) >= g_threshold.load()) {
        return true;
    }
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    return g_captures > 0;
}

}  // namespace

static void vlogAt(LogLevel level, const char* format, va_list args) {
    if (wanted(level)) {
        emit(level, formatLine(format, args));
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogAt(LogLevel::Warning, format, args);
    va_end(args);
}

void logAt(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogAt(level, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogAt(LogLevel::Debug, format, args);
    va_end(args);
}

void logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogAt(LogLevel::Info, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogAt(LogLevel::Error, format, args);
    va_end(args);
}

void setLogThreshold(LogLevel level) {
    g_threshold.store(static_cast<int>(level));
}

LogLevel getLogThreshold() {
    return static_cast<LogLevel>(g_threshold.load());
}

bool parseLogLevel(const std::string& text, LogLevel& out) {
    std::string t;
    for (char c : text) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold.
        t += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (t == "debug") {
        out = LogLevel::Debug;
    } else if (t == "info") {
        out = LogLevel::Info;
    } else if (t == "warning" || t == "warn") {
        out = LogLevel::Warning;
    } else if (t == "error") {
        out = LogLevel::Error;
    } else {
        // The output is left as it was, so a caller's default survives unknown text.
        return false;
    }
    return true;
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
    // With two nested captures, the inner one saves the outer one's sink, so lines logged
    // meanwhile reach only the inner one.
    replacedSinks().push_back(currentSink());
    ++g_captures;
    // The sink keeps a pointer to this object, which is why a capture cannot be copied and why its
    // destructor has to replace the sink.
    currentSink() = [this](const std::string& line) { m_lines.push_back(line); };
}

LogCapture::~LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    --g_captures;
    auto& sinks = replacedSinks();
    if (!sinks.empty()) {
        // Takes the most recently saved sink, so captures must end in the reverse order of their
        // creation. A sink set while the capture was alive is discarded here.
        currentSink() = std::move(sinks.back());
        sinks.pop_back();
    } else {
        currentSink() = nullptr;
    }
}

bool LogCapture::contains(const std::string& text) const {
    // Other threads may be adding lines through the sink, which runs under this same lock.
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    for (const auto& line : m_lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

LogLevel chooseLogThreshold(bool verbose, const char* envValue) {
    if (verbose) {
        return LogLevel::Debug;
    }
    LogLevel level = LogLevel::Warning;
    // A null or unrecognised value falls through to warnings.
    if (envValue && parseLogLevel(envValue, level)) {
        return level;
    }
    return LogLevel::Warning;
}

void setFatalHandler(FatalHandler handler) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    currentFatalHandler() = std::move(handler);
}

void fatal(const std::string& message) {
    FatalHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(logMutex());
        // Copied so that the handler runs without the lock: it may take its time, throw or install
        // another handler without holding up threads that log.
        handler = currentFatalHandler();
    }
    if (handler) {
        handler(message);  // a test handler normally throws from here
    } else {
        // Written directly, so neither the threshold nor a custom sink can swallow the message.
        writeToStderr("FATAL: " + message);
    }
    // A handler that returns must not let the program carry on past a broken invariant.
    std::abort();
}

}  // namespace eng
