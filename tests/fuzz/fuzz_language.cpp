// The language table reader: the input is a table; every key is looked up, also
// embedded between '#' marks in a pattern, as the interface assembles texts.
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/FileService.h"
#include "support/Language.h"

namespace {

// An index naming one table, the input, as the default language.
const char kIndex[] = "<lang><languages default=\"xx\"><language xx=\"lang/fuzz.plist\"/></languages></lang>";

// Its own instance per input, so the index and the table are read as at start-up.
class FuzzLanguage : public Language {};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    eng::FileService::shared().setResourceRoot(fuzz::scratchFolder());
    fuzz::writeScratchFile("lang/lang.xml", reinterpret_cast<const uint8_t*>(kIndex), sizeof(kIndex) - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeScratchFile("lang/fuzz.plist", data, size);
    FuzzLanguage instance;
    Language* language = &instance;
    if (!language->getCurrent()) {
        return 0;
    }
    const std::shared_ptr<Language::Table>& table = language->getCurrent();
    size_t looked = 0;
    for (const auto& [key, text] : *table) {
        if (++looked > 64) {
            break;
        }
        language->string(key);
        language->string("#" + key + "# #" + key + "#");
        language->string(text);
    }
    language->string(std::string(reinterpret_cast<const char*>(data), size < 256 ? size : 256));
    return 0;
}
