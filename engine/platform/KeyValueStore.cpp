/*
 * Keeps typed values in a map and ties them to a file. open() fills the map from the store or its
 * backup, setters and removeKey() change only the map and set m_dirty, and flush() writes the
 * whole map as one file replacement. m_dirty and m_storeIsGood together decide whether a flush
 * writes, and m_storeIsGood alone whether the old file may become the backup. An empty m_path
 * means in memory, where m_flushed takes the place of the file. Public methods that touch these
 * members hold the recursive mutex; the ones ending in Locked expect their caller to hold it.
 */
#include "engine/platform/KeyValueStore.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/FloatText.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"

namespace eng {

namespace {

// migrateStoreFile() appends the same suffix on its own, so a change here must be made there too,
// or a moved store would leave its backup behind.
std::string backupPathFor(const std::string& path) {
    return path + ".bak";
}

// Whole-text numbers only: "12", "-3", "2.5". Leading spaces or trailing junk refuse.
bool textAsNumber(const std::string& text, double& out) {
    // strtod skips leading white space by itself, so it has to be refused beforehand.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The number must reach the last character: in "12a" strtod stops at the a, and the text is
    // refused. Trailing blanks and an embedded zero byte fail the same way.
    if (end != text.c_str() + text.size()) {
        return false;
    }
    out = v;
    return true;
}

// The limits lie one past the int range because the cast drops the fraction: 2147483647.9 still
// gives 2147483647, and -2147483648.9 gives -2147483648. The check must come before the cast,
// which is undefined for NaN and for values out of range.
bool doubleToInt(double v, int& out) {
    if (std::isnan(v) || v >= 2147483648.0 || v <= -2147483649.0) {
        return false;
    }
    out = static_cast<int>(v);  // truncates towards zero
    return true;
}

// Moves a damaged file out of the way under a timestamped name beside it, so a
// fresh store written later never replaces it: progress edited by hand or torn
// by a disk fault can still be recovered. The new name, or "" when it stays put.
std::string keepDamagedFile(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
    std::string aside = path + ".damaged-" + stamp;
    // A second damaged copy within the same second would get the same name, and rename replaces an
    // existing target; so it gets "-2", the next one "-3".
    for (int n = 2; std::filesystem::exists(aside) && n < 1000; ++n) {
        aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    std::error_code code;
    std::filesystem::rename(path, aside, code);
    return code ? std::string() : aside;
}

std::string keptText(const std::string& aside) {
    return aside.empty() ? std::string("could not be moved aside") : "kept as " + aside;
}

std::string floatText(float value) {
    return shortestFloatText(value);
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    // The normal exit path of the program: nothing written in this run is lost.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_path.empty() && m_dirty) {
        flushLocked();
    }
}

// Created on first use and destroyed at normal exit, when the destructor writes pending changes. A
// killed process skips that and keeps only what was flushed.
KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore instance;
    return instance;
}

bool KeyValueStore::open(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The old store is flushed while m_path still names it. close() locks the mutex again, which
    // works because it is recursive.
    close();
    if (path.empty()) {
        log("key-value store: no path given; keeping values in memory only");
        return true;
    }
    loadLocked(path);
    return m_loadSource != LoadSource::Damaged;
}

void KeyValueStore::loadLocked(const std::string& path) {
    // open() comes here after close(), which counts up as well, so opening a file advances the
    // generation by two: compare it for inequality only.
    ++m_generation;
    m_path = path;
    m_values.clear();
    m_flushed.clear();
    m_dirty = false;
    m_storeIsGood = false;
    m_flushCount = 0;

    std::string error;
    // A failure costs only a log line: loading goes on and the store stays usable in memory.
    if (!ensureParentDirectory(path, error)) {
        log("key-value store: %s", error.c_str());
    }

    std::string text;
    const bool storeExists = readWholeFile(path, text);
    if (storeExists && parse(text, m_values)) {
        m_loadSource = LoadSource::Store;
        m_storeIsGood = true;
        return;
    }
    // A refused parse may have left entries behind; they must not mix with those of the backup.
    m_values.clear();
    // A damaged store is moved aside before anything can be written over it.
    const std::string storeAside = storeExists ? keepDamagedFile(path) : std::string();
    std::string backupText;
    const std::string backup = backupPathFor(path);
    const bool backupExists = readWholeFile(backup, backupText);
    if (backupExists && parse(backupText, m_values)) {
        // m_storeIsGood stays false here, so the next flush() writes the store again even when no
        // value has changed.
        m_loadSource = LoadSource::Backup;
        if (storeExists) {
            log("key-value store %s is damaged (%s); using its backup", path.c_str(),
                keptText(storeAside).c_str());
        } else {
            log("key-value store %s is missing; using its backup", path.c_str());
        }
        return;
    }
    m_values.clear();
    // A damaged backup is kept too: the next flushes would rotate over it.
    const std::string backupAside = backupExists ? keepDamagedFile(backup) : std::string();
    if (storeExists) {
        m_loadSource = LoadSource::Damaged;
        // Without a backup the last two texts are empty, and the line ends in "has no usable
        // backup; starting empty".
        log("key-value store %s is damaged (%s) and has no usable backup%s%s; starting empty", path.c_str(),
            keptText(storeAside).c_str(), backupExists ? ", its damaged backup " : "",
            backupExists ? keptText(backupAside).c_str() : "");
    } else {
        m_loadSource = LoadSource::Fresh;
        if (backupExists) {
            log("key-value store %s is missing and its backup is damaged (%s); starting empty", path.c_str(),
                keptText(backupAside).c_str());
        }
    }
}

void KeyValueStore::openInMemory() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    close();
}

void KeyValueStore::close() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // This must come before m_path is cleared, or flushLocked() would take its in-memory branch
    // and write no file. The result is not passed on and the values are cleared either way, so a
    // caller that needs to know calls flush() first.
    if (!m_path.empty() && m_dirty) {
        flushLocked();
    }
    ++m_generation;
    m_path.clear();
    m_values.clear();
    m_flushed.clear();
    m_loadSource = LoadSource::Memory;
    m_dirty = false;
    m_storeIsGood = false;
    m_flushCount = 0;
}

bool KeyValueStore::isInMemory() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_path.empty();
}

std::string KeyValueStore::getPath() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_path;
}

unsigned KeyValueStore::getGeneration() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_generation;
}

KeyValueStore::LoadSource KeyValueStore::getLoadSource() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_loadSource;
}

// A number outside the int range gives the default and is not clamped: a float 2.9 reads as 2, the
// text "-2.9" as -2, and the text "3e9" as the default.
int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    const Value& v = it->second;
    int result = defaultValue;
    if (const int* i = std::get_if<int>(&v)) {
        return *i;
    } else if (const float* f = std::get_if<float>(&v)) {
        return doubleToInt(*f, result) ? result : defaultValue;
    } else if (const bool* b = std::get_if<bool>(&v)) {
        return *b ? 1 : 0;
    }
    double d = 0;
    return textAsNumber(std::get<std::string>(v), d) && doubleToInt(d, result) ? result : defaultValue;
}

// Goes through double, which holds an int exactly, and rounds only at the end: 16777217 reads as
// 16777216. The lock is taken inside getNumberForKey().
float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
    const std::optional<double> number = getNumberForKey(key);
    return number ? static_cast<float>(*number) : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    const Value& v = it->second;
    if (const int* i = std::get_if<int>(&v)) {
        return *i != 0;
    } else if (const float* f = std::get_if<float>(&v)) {
        return *f != 0.0f;
    } else if (const bool* b = std::get_if<bool>(&v)) {
        return *b;
    }
    // The two words must match exactly: "True" is neither one of them nor a number and gives the
    // default, while "0.0" reads as false.
    const std::string& text = std::get<std::string>(v);
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    double d = 0;
    return textAsNumber(text, d) ? d != 0.0 : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    const Value& v = it->second;
    if (const int* i = std::get_if<int>(&v)) {
        return std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&v)) {
        return floatText(*f);
    } else if (const bool* b = std::get_if<bool>(&v)) {
        return *b ? "true" : "false";
    }
    return std::get<std::string>(v);
}

// Replaces the stored type along with the value. Like the other setters it does not compare with
// the old value, so setting the same number again still makes the next flush() write the file.
void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_values[key] = value;
    m_dirty = true;
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_values[key] = value;
    m_dirty = true;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_values[key] = value;
    m_dirty = true;
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_values[key] = value;
    m_dirty = true;
}

std::optional<double> KeyValueStore::getNumberForKey(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::nullopt;
    }
    const Value& v = it->second;
    if (const int* i = std::get_if<int>(&v)) {
        return *i;
    } else if (const float* f = std::get_if<float>(&v)) {
        return *f;
    } else if (const bool* b = std::get_if<bool>(&v)) {
        return *b ? 1.0 : 0.0;
    }
    // The words that getBoolForKey() accepts are not numbers here: the text "true" gives none,
    // though a stored boolean true gives 1.
    double d = 0;
    if (textAsNumber(std::get<std::string>(v), d)) {
        return d;
    }
    return std::nullopt;
}

bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_values.count(key) != 0;
}

void KeyValueStore::removeKey(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Removing an absent key leaves the map as it was, so it causes no write.
    if (m_values.erase(key) != 0) {
        m_dirty = true;
    }
}

bool KeyValueStore::flush() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return flushLocked();
}

bool KeyValueStore::flushLocked() {
    // m_flushed is the state that simulateRestart() goes back to in memory.
    if (m_path.empty()) {
        m_flushed = m_values;
        m_dirty = false;
        ++m_flushCount;
        return true;
    }
    // Both flags are needed: after a load from the backup nothing is dirty, yet there is no good
    // file at m_path. A skipped write still counts as a successful flush.
    if (!m_dirty && m_storeIsGood) {
        ++m_flushCount;
        return true;  // the file already holds exactly these values
    }
    // On failure both flags keep their values, so the next flush() tries the whole write again.
    if (!writeFileLocked(serialize(m_values))) {
        return false;
    }
    m_dirty = false;
    m_storeIsGood = true;
    ++m_flushCount;
    return true;
}

bool KeyValueStore::writeFileLocked(const std::string& contents) {
    std::string error;
    std::string warning;
    // A damaged store must not replace the good backup it was read from.
    const std::string backup = m_storeIsGood ? backupPathFor(m_path) : std::string();
    // After a load from the backup, the first write passes no backup path and leaves PATH.bak
    // alone. m_storeIsGood is then true, so the second write keeps the first one's file as
    // PATH.bak.
    const bool written = replaceFileAtomically(m_path, contents, backup, error, warning);
    if (!written) {
        log("key-value store %s not written: %s", m_path.c_str(), error.c_str());
    } else if (!warning.empty()) {
        log("key-value store %s: %s", m_path.c_str(), warning.c_str());
    }
    return written;
}

bool KeyValueStore::hasUnflushedChanges() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_dirty;
}

int KeyValueStore::getFlushCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_flushCount;
}

void KeyValueStore::simulateRestart() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_path.empty()) {
        ++m_generation;
        // m_flushed itself is left in place, so a second restart without a flush in between gives
        // the same values.
        m_values = m_flushed;
        m_dirty = false;
        m_flushCount = 0;
        return;
    }
    const std::string path = m_path;
    loadLocked(path);  // unflushed changes are dropped, as a killed process would drop them
}

KeyValueStore::Values KeyValueStore::getAllValues() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_values;
}

KeyValueStore::Values KeyValueStore::getFlushedValues() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_path.empty()) {
        return m_flushed;
    }
    // Reads the store alone, without falling back to the backup or moving anything aside; a
    // missing or damaged file gives an empty map, and the live values are not touched.
    std::string text;
    Values values;
    if (readWholeFile(m_path, text) && parse(text, values)) {
        return values;
    }
    return {};
}

std::string chooseStorePath(const std::string& cliValue, const char* envValue,
                            const std::string& defaultPath) {
    // An empty value counts as not given, so it cannot be used to ask for an in-memory store while
    // a later choice has a path.
    if (!cliValue.empty()) {
        return cliValue;
    }
    if (envValue != nullptr && envValue[0] != '\0') {
        return envValue;
    }
    return defaultPath;
}

}  // namespace eng
