/*
 * Copies the frames of sheets into one map keyed by sheet and frame name, and builds sprites and
 * animations from that map or, failing that, from plain image files. load_plist has to run before
 * a sheet's frames are asked for, since lookups do not load sheets themselves. Animations made
 * wholly of registered frames have their frame lists remembered in the manager, so later requests
 * skip the name lookups. The appearance effects at the end put a node into its starting state at
 * once and leave the rest to a sequence of actions.
 */
#include "support/ImageManager.h"

#include "engine/render/SpriteFrameCache.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"

std::map<std::string, eng::SpriteFrame*> __SpriteFrameCache2::getFramesList() const {
    std::map<std::string, eng::SpriteFrame*> list;
    for (const auto& entry : getSpriteFrames()) {
        // These are bare pointers; the references stay with the cache, so a caller that outlives
        // the cache must retain what it keeps.
        list.emplace(entry.first, entry.second.get());
    }
    return list;
}

// The maps stay empty instead of being copied: copied frame pointers would carry no retain of
// their own, and the destructor would release them a second time.
ImageManager::ImageManager(const ImageManager&) : mlSinglton<ImageManager>() {
    ML_ASSERT(0);
}

ImageManager& ImageManager::operator=(const ImageManager&) {
    ML_ASSERT(0);
}

ImageManager::~ImageManager() {
    // Gives back the one reference load_plist took per frame. The remembered animation lists and
    // the textures hold no reference from the manager, so there is nothing to release for them.
    for (auto& entry : m_frames) {
        entry.second->release();
    }
}

void ImageManager::load_plist(const std::string& sheet) {
    eng::logDebug("load %s", eng::FileService::shared().fullPathForFilename(sheet).c_str());
    __SpriteFrameCache2 cache;
    cache.addSpriteFramesWithFile(sheet);
    const std::string prefix = sheet + "::";
    eng::SpriteFrame* first = nullptr;
    for (const auto& [name, frame] : cache.getFramesList()) {
        // The private cache names frames in full already; the manager's key is built
        // from the sheet it was asked for.
        std::string frameName =
            name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
        // Both "fire.png" and "plist/creep.plist::fire.png" end up as
        // "plist/creep.plist::fire.png", so the prefix is not doubled.
        std::string key = prefix + frameName;
        eng::logDebug("load %s", key.c_str());
        auto result = m_frames.emplace(key, frame);
        // emplace leaves an existing entry untouched, so a false result means the key is already
        // registered. The check stands before the retain because a frame that did not enter the
        // map would not be released by the destructor.
        ML_ASSERT(result.second);
        // The local cache goes away when this method returns; this reference keeps the frame alive
        // after it.
        frame->retain();
        if (!first) {
            first = frame;
        }
    }
    // One texture stands for the whole sheet, taken from the first frame in name order. A sheet
    // without frames gets no entry, so isPlistLoaded stays false for it.
    if (first) {
        m_textures[sheet] = first->getTexture();
    }
}

eng::Texture* ImageManager::textureForPLIST(const std::string& sheet) const {
    auto i = m_textures.find(sheet);
    if (i == m_textures.end()) {
        eng::log("texture for plist[%s] not found", sheet.c_str());
        return nullptr;
    }
    return i->second;
}

// A miss is not logged here because callers go on to try an image file or the engine's cache.
eng::SpriteFrame* ImageManager::spriteFrame(const std::string& name) const {
    auto i = m_frames.find(name);
    return i == m_frames.end() ? nullptr : i->second;
}

eng::SpriteFrame* ImageManager::findSpriteFrame(const std::string& name) {
    if (eng::SpriteFrame* frame = shared().spriteFrame(name)) {
        return frame;
    }
    return eng::SpriteFrameCache::shared().getSpriteFrameByName(name);
}

// A registered frame wins over an image file of the same name. m_missing only limits the log to
// one line per name: the lookups are repeated on each call, so a picture that turns up later is
// still found.
eng::Sprite* ImageManager::sprite(const std::string& name) {
    eng::Sprite* sprite = nullptr;
    if (eng::SpriteFrame* frame = shared().spriteFrame(name)) {
        sprite = eng::Sprite::createWithSpriteFrame(frame);
    } else if (eng::FileService::shared().isFileExist(name)) {
        sprite = eng::Sprite::create(name);  // the texture cache says why, when it cannot
    } else if (shared().m_missing.insert(name).second) {
        eng::log("picture [%s] is missing", name.c_str());
    }
    // The game checks the pictures its screens need at start; one lost or damaged since
    // shows as nothing rather than stopping the game.
    return sprite ? sprite : eng::Sprite::create();
}

// The pointer leads into the map itself. Adding other keys does not move the entry, but keeping
// the same key again changes the vector behind it.
const std::vector<eng::SpriteFrame*>* ImageManager::findAnimationFrames(const std::string& key) const {
    auto i = m_animationFrames.find(key);
    return i == m_animationFrames.end() ? nullptr : &i->second;
}

void ImageManager::keepAnimationFrames(const std::string& key, const std::vector<eng::SpriteFrame*>& frames) {
    m_animationFrames[key] = frames;
}

namespace {

// The frames of the names; false (and a log line) when one is neither a frame
// nor an image file. registered tells whether every frame came from the manager.
bool framesOf(const std::vector<std::string>& names, std::vector<eng::SpriteFrame*>& frames,
              bool& registered) {
    registered = true;
    for (const std::string& name : names) {
        eng::SpriteFrame* frame = mlSinglton<ImageManager>::shared().spriteFrame(name);
        if (!frame) {
            // A single frame made from a file marks the whole list as not registered. The manager
            // holds no reference to such a frame, so a remembered list could outlive it.
            registered = false;
            eng::Texture* texture = eng::FileService::shared().isFileExist(name)
                                        ? eng::TextureCache::shared().addImage(name)
                                        : nullptr;
            if (!texture) {
                eng::log("%s", ("cannot create animation. Path [" + name + "].").c_str());
                return false;
            }
            frame = eng::SpriteFrame::createWithTexture(texture);
        }
        frames.push_back(frame);
    }
    return true;
}

eng::Animation* animationOf(const std::vector<eng::SpriteFrame*>& frames, float duration) {
    // Four frames over 1.2 seconds get 0.3 seconds each. An empty list gets 0, which avoids
    // dividing by zero.
    float delay = frames.empty() ? 0.f : duration / static_cast<float>(frames.size());
    return eng::Animation::create(frames, delay, 1);
}

// Effects ask for the same animations again and again (an explosion per kill):
// the frames of a name list made only of registered frames are looked up once.
eng::Animation* rememberedAnimation(const std::string& key, float duration,
                                    const std::function<std::vector<std::string>()>& names) {
    // Only the frames are remembered, not the animation, so one key serves calls with different
    // durations. The names come through a function so that their strings are built only on a miss.
    // A failed lookup is not remembered and is tried again next time.
    ImageManager& images = mlSinglton<ImageManager>::shared();
    if (const std::vector<eng::SpriteFrame*>* frames = images.findAnimationFrames(key)) {
        return animationOf(*frames, duration);
    }
    std::vector<eng::SpriteFrame*> frames;
    bool registered = false;
    if (!framesOf(names(), frames, registered)) {
        return nullptr;
    }
    if (registered) {
        images.keepAnimationFrames(key, frames);
    }
    return animationOf(frames, duration);
}

std::string animationKey(const std::string& prefix, const std::string& postfix) {
    // No frame name holds a NUL, so the parts cannot run into each other.
    std::string key = prefix;
    // Added as a char on purpose: the string literal "\0" would append nothing. Without the
    // separator, prefix "ab" with postfix "c" and prefix "a" with postfix "bc" would share a key.
    key += '\0';
    key += postfix;
    key += '\0';
    return key;
}

}  // namespace

eng::Animation* createAnimation(const std::vector<std::string>& names, float duration) {
    std::vector<eng::SpriteFrame*> frames;
    bool registered = false;
    if (!framesOf(names, frames, registered)) {
        return nullptr;
    }
    return animationOf(frames, duration);
}

eng::Animation* createAnimation(const std::string& prefix, const std::vector<std::string>& suffixes,
                                const std::string& postfix, float duration) {
    std::string key = animationKey(prefix, postfix);
    for (const std::string& suffix : suffixes) {
        key += suffix;
        // Closing each suffix keeps the lists "1", "23" and "12", "3" apart.
        key += '\0';
    }
    // Capturing by reference works because rememberedAnimation calls the function before it
    // returns and does not store it.
    return rememberedAnimation(key, duration, [&] {
        std::vector<std::string> names;
        names.reserve(suffixes.size());
        for (const std::string& suffix : suffixes) {
            names.push_back(prefix + suffix + postfix);
        }
        return names;
    });
}

eng::Animation* createAnimation(const std::string& prefix, int first, int last, const std::string& postfix,
                                float duration) {
    auto suffixes = [first, last] {
        std::vector<std::string> numbers;
        int step = last < first ? -1 : 1;
        // The end test comes after the push, so both ends are included: 3 to 1 gives "3", "2",
        // "1", and equal ends give one number. Leaving before the step also keeps i from running
        // past the limits of int. Numbers are not padded with zeros.
        for (int i = first;; i += step) {
            numbers.push_back(std::to_string(i));
            if (i == last) {
                break;
            }
        }
        return numbers;
    };
    // A range keys apart from a list: its key starts the numbers with '#'.
    std::string key = animationKey(prefix, postfix);
    key += '#';
    key += std::to_string(first);
    key += ',';
    key += std::to_string(last);
    return rememberedAnimation(key, duration, [&] {
        std::vector<std::string> names;
        for (const std::string& suffix : suffixes()) {
            names.push_back(prefix + suffix + postfix);
        }
        return names;
    });
}

// The action list of a sequence, with the optional closing action.
static eng::Sequence* sequenceWith(std::vector<eng::FiniteTimeAction*> actions,
                                   eng::FiniteTimeAction* after) {
    if (after) {
        actions.push_back(after);
    }
    return eng::Sequence::createWithVector(actions);
}

static eng::CallFunc* playing(const std::string& sound) {
    // The sound name is captured by value, since the action runs after this function has returned.
    return eng::CallFunc::create([sound] { mlSinglton<AudioEngine>::shared().playEffect2(sound); });
}

void Animations::appearanceNodeIn1(float delay, float duration, eng::Node* node,
                                   eng::FiniteTimeAction* after) {
    // Without a node nothing is run, and that includes the closing action.
    if (!node) {
        return;
    }
    // The node waits hidden at triple size and shrinks to scale 1, whatever scale it had before.
    // With delay 0.5 and duration 0.3 the closing action starts after 0.8 seconds.
    node->setScale(3.f);
    node->setVisible(false);
    node->runAction(
        sequenceWith({eng::DelayTime::create(delay), eng::Show::create(), playing(kSoundAppearanceImage),
                      eng::EaseBackOut::create(eng::ScaleTo::create(duration, 1.f))},
                     after));
}

void Animations::appearanceText(float delay, float duration, eng::Node* label, eng::FiniteTimeAction* after) {
    if (!label) {
        return;
    }
    label->setScale(3.f);
    label->setOpacity(0);
    // Fading and scaling run side by side, so each sequence carries the same delay to start
    // together. With duration 0.4 the text is opaque after 0.2 seconds and still shrinking until
    // 0.4, which is why the closing action hangs on the scaling sequence.
    label->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(duration / 2.f, 255)));
    label->runAction(sequenceWith({eng::DelayTime::create(delay), playing(kSoundAppearanceText),
                                   eng::EaseBackOut::create(eng::ScaleTo::create(duration, 1.f))},
                                  after));
}

static void appearButton(float delay, float duration, eng::MenuItem* item, bool keepState,
                         eng::FiniteTimeAction* after, bool withSound) {
    if (!item) {
        return;
    }
    item->setScale(0.f);
    std::vector<eng::FiniteTimeAction*> actions{eng::DelayTime::create(delay)};
    if (withSound) {
        actions.push_back(playing(kSoundButtonAppearance));
    }
    actions.push_back(eng::EaseBackOut::create(eng::ScaleTo::create(duration, 1.f)));
    if (keepState) {
        // The state is read before the item is switched off, and put back once it has reached full
        // size, ahead of the closing action. A change of state made in between is overwritten
        // then.
        bool enabled = item->isEnabled();
        item->setEnabled(false);
        actions.push_back(eng::CallFunc::create([item, enabled] { item->setEnabled(enabled); }));
    }
    item->runAction(sequenceWith(actions, after));
}

void Animations::appearanceButton(float delay, float duration, eng::MenuItem* item, bool keepState,
                                  eng::FiniteTimeAction* after) {
    appearButton(delay, duration, item, keepState, after, true);
}

void Animations::appearanceButtonNoSound(float delay, float duration, eng::MenuItem* item, bool keepState,
                                         eng::FiniteTimeAction* after) {
    appearButton(delay, duration, item, keepState, after, false);
}

eng::Sprite* createSpriteIfExists(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    // Checks the same two sources as ImageManager::sprite, which would return an empty sprite for
    // a missing name. A file that exists but cannot be loaded passes this check and still yields
    // that empty sprite, not null.
    if (!mlSinglton<ImageManager>::shared().spriteFrame(name) &&
        !eng::FileService::shared().isFileExist(name)) {
        return nullptr;
    }
    return ImageManager::sprite(name);
}
