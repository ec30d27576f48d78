// The sprite-sheet reader: the input is a sheet's property list, read against a
// 512 x 512 texture into a private frame cache, then every frame is looked up.
#include <string>

#include "FuzzSupport.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Ref.h"
#include "engine/data/Plist.h"
#include "engine/platform/FileService.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"

namespace {
eng::HeadlessBackend* backend = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    backend = new eng::HeadlessBackend();
    eng::Engine::shared().install(*backend);
    eng::FileService::shared().setResourceRoot(fuzz::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The property-list reader on its own, then as a sheet.
    eng::PlistValue value = eng::readPlistString(text);
    float x, y, w, h;
    for (const auto& [name, entry] : value["frames"].asDict()) {
        eng::parsePlistRect(entry["frame"].asString(), x, y, w, h);
        eng::parsePlistPoint(entry["offset"].asString(), x, y);
    }
    fuzz::writeScratchFile("plist/fuzz.plist", data, size);
    eng::RefPtr<eng::Texture> texture(eng::Texture::create(512, 512, nullptr, "plist/fuzz.png"));
    eng::SpriteFrameCache cache;
    if (cache.addSpriteFramesWithFile("plist/fuzz.plist", texture.get())) {
        for (const auto& entry : cache.getSpriteFrames()) {
            cache.getSpriteFrameByName(entry.first);
        }
        cache.removeSpriteFramesFromFile("plist/fuzz.plist");
    }
    eng::AutoreleasePool::shared().drain();
    return 0;
}
