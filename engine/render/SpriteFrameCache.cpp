/*
 * Keeps sprite frames by full name, and for each loaded sheet the list of names it registered.
 * Loading a sheet finds its texture, reads the plist, checks each rectangle against the texture's
 * size and builds the frames in a local list, which reaches the two maps only once the whole sheet
 * has passed. A bad rectangle therefore fails the sheet, while a bad outline or bad pieces are
 * logged and the frame is kept without them. Removing a sheet uses its recorded names to find the
 * frames to drop.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/data/Plist.h"
#include "engine/platform/FileService.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// "{{x,y},{x,y},...}": every number in order, paired; false on anything else.
bool parsePoints(const std::string& text, std::vector<Vec2>& out) {
    // Braces, commas and spaces are skipped alike and nesting is not checked: "{{1,2},{3,4}}" and
    // "1 2 3 4" both give (1,2) and (3,4). Empty text succeeds with no points.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // strtof leaves end at p when it finds no number; without this return the loop would never
        // move on.
        if (end == p)
            return false;
        numbers.push_back(v);
        p = end;
    }
    // An odd count leaves a coordinate without its partner. out is cleared only after this test,
    // so a failure doesn't touch it.
    if (numbers.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < numbers.size(); i += 2)
        out.emplace_back(numbers[i], numbers[i + 1]);
    return true;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    // Never destroyed, like the texture cache its frames point into.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return *instance;
}

// Swaps a ".plist" ending for ".png", or appends ".png" to a name without it: "a.plist" and "a"
// both give "a.png".
std::string SpriteFrameCache::textureNameForSheet(const std::string& sheetName) {
    const std::string ext = ".plist";
    if (sheetName.size() >= ext.size() &&
        sheetName.compare(sheetName.size() - ext.size(), ext.size(), ext) == 0) {
        return sheetName.substr(0, sheetName.size() - ext.size()) + ".png";
    }
    return sheetName + ".png";
}

std::string SpriteFrameCache::fullFrameName(const std::string& sheetName, const std::string& frameName) {
    return sheetName + "::" + frameName;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    // Tested before the texture is requested, so a repeated load costs one map lookup.
    if (isSheetLoaded(sheetName))
        return true;
    Texture* texture = TextureCache::shared().addImage(textureNameForSheet(sheetName));
    if (!texture) {
        log("SpriteFrameCache: no texture for sheet [%s]", sheetName.c_str());
        return false;
    }
    return addSpriteFramesWithFile(sheetName, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName, Texture* texture) {
    // Repeated here because callers can come straight to this overload. For a sheet already loaded
    // the texture passed in is ignored and the existing frames stay.
    if (isSheetLoaded(sheetName))
        return true;
    FileService& files = FileService::shared();
    if (!texture || !files.isFileExist(sheetName)) {
        log("SpriteFrameCache: cannot read sheet [%s]", sheetName.c_str());
        return false;
    }
    PlistValue root = readPlistFile(files.fullPathForFilename(sheetName));
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        log("SpriteFrameCache: sheet [%s] has no frames", sheetName.c_str());
        return false;
    }
    // Parse everything before registering anything, so a broken sheet leaves no
    // half of itself behind.
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> parsed;
    const float texW = float(texture->getPixelsWide());
    const float texH = float(texture->getPixelsHigh());
    for (const auto& [frameName, entry] : frames.asDict()) {
        float x = 0, y = 0, w = 0, h = 0;
        if (!parsePlistRect(entry["frame"].asString(), x, y, w, h) || w < 0 || h < 0) {
            log("SpriteFrameCache: frame [%s] of [%s] has no valid rectangle", frameName.c_str(),
                sheetName.c_str());
            return false;
        }
        bool rotated = entry["rotated"].asBoolean();
        // w and h describe the upright picture, but a rotated one lies turned in the texture. With
        // w 30, h 10 and x 100 it covers 10 by 30, so the texture has to be at least 110 wide, not
        // 130.
        float usedW = rotated ? h : w;
        float usedH = rotated ? w : h;
        if (x < 0 || y < 0 || x + usedW > texW || y + usedH > texH) {
            log("SpriteFrameCache: frame [%s] of [%s] lies outside its texture", frameName.c_str(),
                sheetName.c_str());
            return false;
        }
        float ox = 0, oy = 0;
        if (!entry["offset"].isNull())
            parsePlistPoint(entry["offset"].asString(), ox, oy);
        float sw = w, sh = h;
        // Without a readable source size the frame counts as untrimmed. Both values are put back,
        // so nothing from a failed parse remains.
        if (!entry["sourceSize"].isNull() && !parsePlistPoint(entry["sourceSize"].asString(), sw, sh)) {
            sw = w;
            sh = h;
        }
        std::string fullName = fullFrameName(sheetName, frameName);
        SpriteFrame* frame =
            SpriteFrame::create(texture, Rect(x, y, w, h), rotated, Vec2(ox, oy), Size(sw, sh), fullName);
        // An outline only saves pixels; a broken one leaves the whole rectangle.
        if (!entry["outline"].isNull()) {
            std::vector<Vec2> corners;
            if (!parsePoints(entry["outline"].asString(), corners) ||
                !frame->setOutline(std::move(corners))) {
                log("SpriteFrameCache: frame [%s] of [%s] has an outline that is no polygon inside it",
                    frameName.c_str(), sheetName.c_str());
            }
        }
        // Polygons separated by ';', each like an outline.
        if (!entry["pieces"].isNull()) {
            std::vector<std::vector<Vec2>> pieces;
            const std::string text = entry["pieces"].asString();
            bool ok = true;
            // min turns "not found" into the end of the text, so the last polygon needs no ';'
            // after it. A trailing ';' adds an empty polygon, and setPieces then refuses the whole
            // list.
            for (size_t from = 0; ok && from <= text.size();) {
                size_t to = std::min(text.find(';', from), text.size());
                pieces.emplace_back();
                ok = parsePoints(text.substr(from, to - from), pieces.back());
                from = to + 1;
            }
            if (!ok || !frame->setPieces(std::move(pieces))) {
                log("SpriteFrameCache: frame [%s] of [%s] has pieces that are no polygons inside it",
                    frameName.c_str(), sheetName.c_str());
            }
        }
        // The RefPtr in the list holds the frame until the map takes its own reference; an early
        // return lets go of the frames gathered so far.
        parsed.emplace_back(fullName, frame);
    }
    // Indexing creates the entry even when the sheet has no frames, and that entry is what marks
    // the sheet as loaded.
    std::vector<std::string>& names = m_sheets[sheetName];
    for (auto& [fullName, frame] : parsed) {
        // Replaces a frame already registered under this full name.
        m_frames[fullName] = frame;
        names.push_back(fullName);
    }
    return true;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& sheetName) const {
    return m_sheets.count(sheetName) != 0;
}

// The pointer is borrowed from the cache: a caller that needs the frame after its removal has to
// hold a reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& fullName) const {
    auto it = m_frames.find(fullName);
    return it == m_frames.end() ? nullptr : it->second.get();
}

// The name goes into no sheet's list, so removing a sheet leaves this frame alone unless the sheet
// registered the same name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& fullName) {
    if (frame)
        m_frames[fullName] = frame;
}

// The sheet's own list keeps the name; erasing it again along with the sheet simply finds nothing.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& fullName) {
    m_frames.erase(fullName);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetName) {
    auto it = m_sheets.find(sheetName);
    if (it == m_sheets.end())
        return;
    // The names live inside the sheet's entry, so the entry has to go last.
    for (const std::string& name : it->second)
        m_frames.erase(name);
    m_sheets.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_sheets.clear();
}

// Returns a copy, so a caller can remove frames or the sheet itself while walking the list. An
// unknown sheet gives an empty one.
std::vector<std::string> SpriteFrameCache::getFrameNamesOfSheet(const std::string& sheetName) const {
    auto it = m_sheets.find(sheetName);
    return it == m_sheets.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace eng
