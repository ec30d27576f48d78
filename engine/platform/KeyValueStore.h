#pragma once
// The player's saved values (scores, progress, switches) by key.
//
// Values live in memory; flush() writes them out so they survive a restart.
// A file store is written crash-safely: the new contents go to a temporary
// file in the same directory, which is synced and renamed over the store, and
// the previous good store is kept beside it as PATH.bak. On open, a store that
// cannot be read falls back to the backup, else starts empty (a fresh player),
// with one log line and never a crash. A damaged store or backup is first moved
// aside as PATH.damaged-YYYYMMDD-HHMMSS (UTC), so nothing written later replaces it.
//
// Reading a key stored with another type: integers, floats and booleans convert
// into each other (a float read as an integer is truncated towards zero, a
// number read as a boolean is "not zero", a boolean reads as 0 or 1); a text
// reads as a number or boolean only when the whole text is one ("12", "2.5",
// "true", "false"), else the default is returned; any number or boolean reads
// as text in its written form ("12", "2.5", "true").
//
// Until open() or openInMemory() is called the store is in memory.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace eng {

class KeyValueStore {
public:
    using Value = std::variant<int, float, bool, std::string>;
    using Values = std::map<std::string, Value>;

    // Where the values of the last open() came from.
    enum class LoadSource { Memory, Fresh, Store, Backup, Damaged };

    KeyValueStore();
    ~KeyValueStore();  // flushes a file store with unwritten changes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    static KeyValueStore& shared();

    // Closes the current store (flushing it), then reads the file (an empty path
    // gives an in-memory store). The store is usable whatever the outcome; false
    // only when the file was present but neither it nor its backup could be
    // read. A missing directory is created on open (and again on flush, should
    // it vanish).
    bool open(const std::string& path);
    // A fresh, empty store that writes nowhere; flush() marks what a restart keeps.
    void openInMemory();
    // Flushes, then leaves an empty in-memory store behind.
    void close();

    bool isInMemory() const;
    std::string getPath() const;  // "" in memory
    LoadSource getLoadSource() const;
    // Changes every time values are loaded anew (open, openInMemory, close, a
    // simulated restart): for callers that remember something per opened store.
    unsigned getGeneration() const;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    void setFloatForKey(const std::string& key, float value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);

    // The value as a number, whatever its range: an integer, float or boolean, or a
    // text that is one whole number; none for an absent key or any other text.
    // For callers that check a stored value's range themselves.
    std::optional<double> getNumberForKey(const std::string& key) const;

    bool hasKey(const std::string& key) const;
    void removeKey(const std::string& key);

    // Writes the values out; true on success (and when nothing changed). A
    // failure is logged and the values stay in memory, still to be written.
    bool flush();
    bool hasUnflushedChanges() const;
    int getFlushCount() const;  // successful flushes since open, for tests

    // For tests: what a restart of the program would see. In memory it keeps
    // only what was flushed; a file store is read back from disk.
    void simulateRestart();
    Values getAllValues() const;
    Values getFlushedValues() const;  // in memory: the last flushed state; file: read from disk

    // The file format on its own. Its first line is the program's tag, so that
    // one program's files are not read as another's; set it before open().
    static void setFormatTag(const std::string& tag);
    static std::string getFormatTag();
    static std::string serialize(const Values& values);
    static bool parse(const std::string& text, Values& out);

private:
    bool flushLocked();
    bool writeFileLocked(const std::string& contents);
    void loadLocked(const std::string& path);

    mutable std::recursive_mutex m_mutex;
    Values m_values;
    Values m_flushed;  // in memory only
    std::string m_path;
    LoadSource m_loadSource = LoadSource::Memory;
    bool m_dirty = false;
    bool m_storeIsGood = false;  // the file at m_path was read or written by us
    int m_flushCount = 0;
    unsigned m_generation = 0;
};

// The store file to use: the command line value if given, else the value of the
// program's environment variable if set and not empty, else the default.
std::string chooseStorePath(const std::string& cliValue, const char* envValue,
                            const std::string& defaultPath);

}  // namespace eng
