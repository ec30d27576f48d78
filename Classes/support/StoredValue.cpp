#include "support/StoredValue.h"

#include <cmath>
#include <optional>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// A damaged value is read on every visit of a screen; one line per opened store
// is enough.
bool firstTimeSeen(const std::string& key, const std::string& text) {
    static std::set<std::string> seen;
    static unsigned generation = 0;
    const unsigned now = eng::KeyValueStore::shared().getGeneration();
    if (now != generation) {
        seen.clear();
        generation = now;
    }
    return seen.insert(key + '\t' + text).second;
}

}  // namespace

int readStoredInteger(const std::string& key, int low, int high, int defaultValue) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    if (!store.hasKey(key)) {
        return defaultValue;
    }
    const std::optional<double> number = store.getNumberForKey(key);
    if (number && *number >= low && *number <= high) {
        return static_cast<int>(*number);  // truncated, as an integer read of a float is
    }
    const std::string text = store.getStringForKey(key);
    int read = defaultValue;
    if (number && !std::isnan(*number)) {
        read = *number < low ? low : high;
    }
    if (firstTimeSeen(key, text)) {
        eng::log("stored %s is \"%s\", not a number from %d to %d; read as %d", key.c_str(), text.c_str(),
                 low, high, read);
    }
    return read;
}
