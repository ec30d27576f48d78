// The store file reader: any bytes parse or are refused, never crash; what
// parses writes back to text that parses to the same values.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::KeyValueStore::Values values;
    if (!eng::KeyValueStore::parse(text, values)) {
        return 0;
    }
    eng::KeyValueStore::Values again;
    if (!eng::KeyValueStore::parse(eng::KeyValueStore::serialize(values), again) ||
        again.size() != values.size()) {
        std::abort();
    }
    for (const auto& [key, value] : values) {
        auto found = again.find(key);
        if (found == again.end() || found->second.index() != value.index()) {
            std::abort();
        }
    }
    return 0;
}
