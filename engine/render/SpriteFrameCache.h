#pragma once
// Frames by full name. A sheet "plist/creep.plist" registers each of its frames as
// "plist/creep.plist::<frame name>"; its texture is "plist/creep.png". Besides the
// shared cache, independent instances can be made, for loading a sheet privately.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    using FrameMap = std::map<std::string, RefPtr<SpriteFrame>>;

    static SpriteFrameCache& shared();
    SpriteFrameCache() = default;
    virtual ~SpriteFrameCache() = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads the sheet and registers its frames; its texture comes from the texture
    // cache. False (and a log line) when the sheet or its texture cannot be read.
    // Loading a sheet that is already loaded changes nothing and answers true.
    bool addSpriteFramesWithFile(const std::string& sheetName);
    // The same with a texture the caller already has.
    bool addSpriteFramesWithFile(const std::string& sheetName, Texture* texture);
    bool isSheetLoaded(const std::string& sheetName) const;

    // Null when absent.
    SpriteFrame* getSpriteFrameByName(const std::string& fullName) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& fullName);
    void removeSpriteFrameByName(const std::string& fullName);
    void removeSpriteFramesFromFile(const std::string& sheetName);
    void removeSpriteFrames();

    // Every frame, ordered by full name.
    const FrameMap& getSpriteFrames() const { return m_frames; }
    // Full names of one sheet's frames, in name order.
    std::vector<std::string> getFrameNamesOfSheet(const std::string& sheetName) const;

    // "plist/creep.plist" -> "plist/creep.png".
    static std::string textureNameForSheet(const std::string& sheetName);
    static std::string fullFrameName(const std::string& sheetName, const std::string& frameName);

private:
    FrameMap m_frames;
    std::map<std::string, std::vector<std::string>> m_sheets;  // sheet -> full names
};

}  // namespace eng
