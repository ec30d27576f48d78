/*
 * Builds the islands of the campaign map and keeps their markers and masks in step with the stored
 * progress. An island reads its marker points from an XML file, then makes one burning marker and
 * one mask per level; each marker's tag is its global level number, which a tap hands to
 * selectLevel. updateLocations must run after the build, and again when the progress changes, to
 * enable markers, show stars and pick the current one. Missing pictures and damaged location files
 * are logged and replaced by empty sprites or the island's centre, so the map still opens.
 */
#include "scenes/LevelPackIslands.h"

#include <algorithm>
#include <cstdlib>
#include <pugixml.hpp>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleFire.h"
#include "engine/platform/FileService.h"
#include "engine/render/Animation.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/DataBounds.h"
#include "support/DataFile.h"
#include "support/ImageManager.h"
#include "support/UserData.h"
#include "support/support.h"

namespace {

// Marks the press scaling, so that it can be stopped without stopping the fire animation on the
// same image.
const int kActionTagStarPress = 291;
// Built when asked: the sheet prefix is a global of another file, not yet set while
// this file's globals are made.
std::string firePrefix() {
    return kPlistMapscene + "fire";
}
const std::string kFirePostfix = ".png";

// Returns null when no such frame is found; the callers put an empty sprite in its place.
eng::Sprite* frameSprite(const std::string& name) {
    if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    return nullptr;
}

}  // namespace

std::string kBuildMapPlistIsland(int i) {
    return "plist/islands/island_" + std::to_string(i) + ".plist";
}

// Differs from the island's own sheet only by the missing underscore: island_2.plist holds the
// picture, island2.plist its masks.
std::string kBuildMapPlistIslandMask(int i) {
    return "plist/islands/island" + std::to_string(i) + ".plist";
}

std::string kBuildMapTextureIsland(int i) {
    return kBuildMapPlistIsland(i) + "::island" + std::to_string(i) + ".png";
}

// The sheet and the frame are joined by "::"; i = 2, j = 3 gives
// "plist/islands/island2.plist::island2_mask3.png".
std::string kBuildMapTextureIslandMaks(int i, int j) {
    return kBuildMapPlistIslandMask(i) + "::island" + std::to_string(i) + "_mask" + std::to_string(j) +
           ".png";
}

// ---------------------------------------------------------------------------
// Markers

eng::Sprite* MenuItemStar::createFireAnimation() {
    eng::Sprite* sprite = frameSprite(firePrefix() + "1" + kFirePostfix);
    if (!sprite) {
        sprite = eng::Sprite::create();
    }
    // Half transparent while it burns; setStarsCount restores 255 once the marker shows stars.
    sprite->setOpacity(128);
    // Each marker burns at its own pace.
    const float cycle = 0.5f + 0.2f * static_cast<float>(lrand48()) / 2147483648.f;
    if (eng::Animation* animation = createAnimation(firePrefix(), 1, 5, kFirePostfix, cycle)) {
        sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    }
    return sprite;
}

eng::Node* MenuItemStar::createParticleFire(const eng::Size& itemSize) {
    eng::ParticleFire* fire = eng::ParticleFire::createWithTotalParticles(100);
    // Relative, so the flame's particles move along with the marker when the map is scrolled.
    fire->setPositionType(eng::ParticleSystem::PositionType::Relative);
    fire->setPosition(eng::Point(itemSize.width / 2, itemSize.height / 2 - 20 * DesignScale));
    fire->setScale(0.5f * DesignScale);
    fire->setLife(2.f);
    return fire;
}

MenuItemStar* MenuItemStar::create(Callback callback) {
    auto* item = new MenuItemStar();
    if (!item->initWithCallback2(std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemStar::initWithCallback2(Callback callback) {
    // Two separate sprites, because a node can have only one parent and each image runs its own
    // animation.
    eng::Sprite* normal = createFireAnimation();
    eng::Sprite* disabled = createFireAnimation();
    if (!initWithNormalSprite(normal, nullptr, disabled, std::move(callback))) {
        return false;
    }
    const eng::Size size = normal->getContentSize();
    // Centred, so the press shrinks it about its middle.
    for (eng::Sprite* image : {normal, disabled}) {
        image->setAnchorPoint(eng::Point(0.5f, 0.5f));
        image->setPosition(eng::Point(size.width / 2, size.height / 2));
    }
    // The disabled image keeps this flame for good; setStarsCount only changes the children of the
    // normal one.
    disabled->addChild(createParticleFire(size));
    // The item is centred too, so its position is the marker's middle and matches the point from
    // the locations file.
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    return true;
}

// Stops the scaling still under way before starting the next, so a quick press and release do not
// pull the image towards 0.7 and 1 at once.
void MenuItemStar::runPressScaling(float scale) {
    eng::Node* image = getNormalImage();
    image->stopActionByTag(kActionTagStarPress);
    eng::Action* action = eng::ScaleTo::create(0.15f, scale);
    action->setTag(kActionTagStarPress);
    image->runAction(action);
}

void MenuItemStar::selected() {
    eng::MenuItemSprite::selected();
    runPressScaling(0.7f);
}

void MenuItemStar::unselected() {
    eng::MenuItemSprite::unselected();
    runPressScaling(1.f);
}

void MenuItemStar::setStarsCount(int count) {
    ML_ASSERT(count >= 0 && count <= 3);
    m_stars = count;
    auto* normal = static_cast<eng::Sprite*>(getNormalImage());
    // Drops the flame of an earlier call; without this every refresh of an unwon level would add
    // another.
    normal->removeAllChildren();
    if (count == 0) {
        normal->addChild(createParticleFire(getContentSize()));
        return;
    }
    // Ends the fire animation, which would otherwise keep replacing the star picture with its own
    // frames.
    normal->stopAllActions();
    normal->setOpacity(255);
    // Counts 1 to 3 map to entries 0 to 2; zero has already returned above.
    static const std::string* const kStars[] = {&kPathStar1, &kPathStar2, &kPathStar3};
    const std::string& name = *kStars[count - 1];
    // Prefers a frame from a registered sheet and otherwise takes the name as a texture of its
    // own.
    if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(name)) {
        normal->setSpriteFrame(frame);
    } else {
        normal->setTexture(name);
    }
}

// ---------------------------------------------------------------------------
// Islands

LevelPackIsland* LevelPackIsland::create(MapLayer* map, int index) {
    auto* pack = new LevelPackIsland();
    if (!pack->initWithIndex(map, index)) {
        pack->release();
        return nullptr;
    }
    pack->autorelease();
    return pack;
}

namespace {

std::string locationsFile(int index) {
    return kPathMap2_xmlLocations_prefix + std::to_string(index + 1) + ".xml";
}

// The points of the file, as many as it holds (bounded), with the first problem found.
std::vector<eng::Point> readLocations(int index, std::string& problem) {
    std::vector<eng::Point> points;
    const std::string file = locationsFile(index);
    pugi::xml_document doc;
    std::string why;
    if (!loadDataXml(doc, file, why)) {
        problem = file + " " + why;
        return points;
    }
    for (pugi::xml_node location = doc.child("locations").child("location"); location;
         location = location.next_sibling("location")) {
        // Stops once ten points are held, one more than an island needs, which is enough to tell
        // that the file has too many.
        if (points.size() > static_cast<size_t>(kLevelsInPack)) {
            break;  // already too many; the rest is not read
        }
        const std::string text = location.attribute("point").as_string("");
        const size_t x = text.find('x');
        double coordinates[2] = {0, 0};
        // A point is written as "120x340": axis 0 reads the part before the x, axis 1 the part
        // after it. Once a problem is set, no further coordinate is parsed, so the message names
        // the first bad location, counted from 1.
        for (int axis = 0; axis < 2 && problem.empty(); ++axis) {
            const std::string part = x == std::string::npos ? ""
                                     : axis == 0            ? text.substr(0, x)
                                                            : text.substr(x + 1);
            if (!readBounded(part, bounds::kLocation, coordinates[axis], why)) {
                problem = file + ": location " + std::to_string(points.size() + 1) + " point \"" +
                          text.substr(0, 40) + "\": " + why;
            }
        }
        points.push_back(eng::Point(static_cast<float>(coordinates[0]), static_cast<float>(coordinates[1])) *
                         DesignScale);
    }
    // The count is checked only when every point was readable, so it cannot overwrite a more exact
    // message.
    if (problem.empty() && points.size() != static_cast<size_t>(kLevelsInPack)) {
        problem = file + " holds " +
                  std::string(points.size() > static_cast<size_t>(kLevelsInPack) ? "more than " : "") +
                  std::to_string(points.size()) + " locations, not " + std::to_string(kLevelsInPack);
    }
    return points;
}

}  // namespace

std::string LevelPackIsland::locationsProblem(int index) {
    std::string problem;
    readLocations(index, problem);
    return problem;
}

std::vector<eng::Point> LevelPackIsland::loadLocations(int index) {
    std::string problem;
    std::vector<eng::Point> points = readLocations(index, problem);
    if (!problem.empty()) {
        // The game checks the files at start; one changed since still gives a map.
        eng::log("%s; its markers are placed at the island's centre", problem.c_str());
        // Partly read points are dropped as a whole; the empty list tells initWithIndex to use the
        // centre.
        points.clear();
    }
    return points;
}

bool LevelPackIsland::initWithIndex(MapLayer* map, int index) {
    if (!initWithMap(map)) {
        return false;
    }
    m_index = index;
    m_island = frameSprite(kBuildMapTextureIsland(index + 1));
    if (!m_island) {
        // The game checks its pictures at start; one lost since leaves an empty island.
        eng::log("map: the picture %s is missing", kBuildMapTextureIsland(index + 1).c_str());
        m_island = eng::Sprite::create();
    }
    m_island->setPosition(eng::Point(0, 0));
    addChild(m_island, -1);

    const eng::Size islandSize = m_island->getContentSize();
    // The file measures from the picture's lower left corner, while the pack's origin is the
    // picture's centre. Subtracting this half size converts one to the other; the fallback points
    // equal it and so end at (0, 0).
    const eng::Point corner(islandSize.width / 2, islandSize.height / 2);
    std::vector<eng::Point> locations = loadLocations(index);
    if (locations.empty()) {
        locations.assign(kLevelsInPack, corner);
    }
    for (int i = 0; i < kLevelsInPack; ++i) {
        // Marker 4 of island 1 is level 4 + 1 * 9 = 13.
        const int level = i + index * kLevelsInPack;
        MenuItemStar* star = MenuItemStar::create([this](eng::MenuItem* sender) { selectLevel(sender); });
        star->setPosition(locations[i] - corner);
        // The level is the tag that selectLevel and updateLocations read back. Markers at 2 draw
        // above the masks at 0, and those above the island at -1.
        addChild(star, 2, level);
        m_stars[i] = star;

        eng::Sprite* mask = frameSprite(kBuildMapTextureIslandMaks(index + 1, i + 1));
        if (!mask) {
            eng::log("map: the picture %s is missing", kBuildMapTextureIslandMaks(index + 1, i + 1).c_str());
            mask = eng::Sprite::create();
        }
        mask->setPosition(eng::Point(0, 0));
        addChild(mask, 0);
        m_masks[i] = mask;
    }
    return true;
}

void LevelPackIsland::updateLocations() {
    // The number of completed levels is also the index of the next one to play. With 11 passed,
    // island 1 (levels 9 to 17) enables markers 0 to 2, hides masks 0 and 1, pulses mask 2 and
    // leaves the rest opaque.
    const int passed = UserData::level_getCountPassed();
    m_currentItem = nullptr;
    for (int i = 0; i < kLevelsInPack; ++i) {
        MenuItemStar* star = m_stars[i];
        const int level = star->getTag();
        const bool playable = level <= passed;
        star->setEnabled(playable);
        if (playable) {
            // Levels rise with i, so the last playable marker wins. A finished island ends on its
            // ninth marker, a locked one keeps null and reports -1.
            m_currentItem = star;
        }
        // A damaged store must not stop the map: stars outside 0..3 are clamped.
        star->setStarsCount(std::clamp(UserData::level_getScoresByIndex(level), 0, 3));

        eng::Sprite* mask = m_masks[i];
        mask->setVisible(level >= passed);
        mask->setOpacity(level == passed ? 128 : 255);
        // This runs again on each refresh; the old pulse must end first, or it would go on over a
        // mask that is now opaque or run twice.
        mask->stopAllActions();
        if (level == passed) {
            mask->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::EaseInOut::create(eng::FadeTo::create(0.7f, 50), 2.f),
                                      eng::EaseInOut::create(eng::FadeTo::create(0.7f, 200), 2.f))));
        }
    }
}

int LevelPackIsland::getCurrentLevelIndex() const {
    return m_currentItem ? m_currentItem->getTag() : -1;
}

void LevelPackIsland::fade(float percent) {
    // Expects 0 to 100, as a larger result would not fit the 8-bit channel; 50 gives 127.5, cut to
    // 127. Only the island picture darkens, not its markers or masks.
    const auto channel = static_cast<uint8_t>(static_cast<unsigned>(percent / 100.f * 255.f));
    m_island->setColor(eng::Color3B{channel, channel, channel});
}
