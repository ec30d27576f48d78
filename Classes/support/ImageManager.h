#pragma once
// Sprite sheets registered under their own names, so every frame is addressed as
// sheet name + "::" + frame file name ("plist/creep.plist::fire.png"); sprites and
// frame animations made from such names or from plain image files; and the
// standard appearance effects of images, texts and buttons.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/mlSinglton.h"

namespace eng {
class FiniteTimeAction;
class Label;
class MenuItem;
class Node;
}  // namespace eng

// A private frame cache that shows what it holds, so a sheet can be read without
// touching the engine's shared cache.
class __SpriteFrameCache2 : public eng::SpriteFrameCache {
public:
    std::map<std::string, eng::SpriteFrame*> getFramesList() const;
};

class ImageManager : public mlSinglton<ImageManager> {
public:
    ImageManager() = default;
    // There is one manager; a copy is a programming error.
    ImageManager(const ImageManager&);
    ImageManager& operator=(const ImageManager&);
    virtual ~ImageManager();

    // Registers every frame of the sheet once; a second registration is fatal.
    virtual void load_plist(const std::string& sheet);
    // Whether the sheet has been registered (with at least one frame).
    bool isPlistLoaded(const std::string& sheet) const { return m_textures.count(sheet) != 0; }
    // Null (and a log line) for a sheet never registered.
    virtual eng::Texture* textureForPLIST(const std::string& sheet) const;
    // Null when no registered frame has that full name.
    virtual eng::SpriteFrame* spriteFrame(const std::string& name) const;
    // A registered frame, else one a tool put in the engine's own frame cache;
    // null when neither has the name.
    static eng::SpriteFrame* findSpriteFrame(const std::string& name);
    // A sprite of the registered frame, else of the image file; neither is fatal.
    static eng::Sprite* sprite(const std::string& name);

    // Frame lists of animations by the key of the names they were made from. Only
    // lists of registered frames are kept, so they live as long as the manager.
    const std::vector<eng::SpriteFrame*>* findAnimationFrames(const std::string& key) const;
    void keepAnimationFrames(const std::string& key, const std::vector<eng::SpriteFrame*>& frames);

private:
    std::map<std::string, eng::SpriteFrame*> m_frames;  // retained
    std::set<std::string> m_missing;                    // pictures logged as missing
    std::map<std::string, std::vector<eng::SpriteFrame*>> m_animationFrames;
    std::map<std::string, eng::Texture*> m_textures;
};

// Frame animations, played once, each frame for duration / frame count. Null (and
// a log line) when a name is neither a registered frame nor an image file.
eng::Animation* createAnimation(const std::vector<std::string>& names, float duration);
// The names are prefix + suffix + postfix for each suffix, in order.
eng::Animation* createAnimation(const std::string& prefix, const std::vector<std::string>& suffixes,
                                const std::string& postfix, float duration);
// The suffixes are the numbers first..last, counting down when last < first.
eng::Animation* createAnimation(const std::string& prefix, int first, int last, const std::string& postfix,
                                float duration);

// The game's appearance effects; each starts on the node at once and runs after
// (if given) at its end.
class Animations {
public:
    static void appearanceNodeIn1(float delay, float duration, eng::Node* node,
                                  eng::FiniteTimeAction* after = nullptr);
    static void appearanceText(float delay, float duration, eng::Node* label,
                               eng::FiniteTimeAction* after = nullptr);
    static void appearanceButton(float delay, float duration, eng::MenuItem* item, bool keepState,
                                 eng::FiniteTimeAction* after = nullptr);
    static void appearanceButtonNoSound(float delay, float duration, eng::MenuItem* item, bool keepState,
                                        eng::FiniteTimeAction* after = nullptr);
};

// A sprite of a full frame name or an image file, like ImageManager::sprite, but
// null where the image manager would stop the game: widgets treat missing art as
// "not shown" (or fail their creation) instead.
eng::Sprite* createSpriteIfExists(const std::string& name);
