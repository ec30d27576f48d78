// How the screen announces a wave: markers running along its route and
// icons of its creep kinds at the route's start, kept off the counters; and
// the counters themselves.

#include "scenes/GameGS.h"

#include <algorithm>
#include <map>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "resources.h"
#include "scenes/GameGSShared.h"
#include "scenes/Icons.h"
#include "support/Assert.h"

using namespace battlescreen;

// ---------------------------------------------------------------------------
// Wave announcements

void GameGS::createRoutesMarkers(const Route& route, RouteType type) {
    if (route.empty()) {
        return;
    }
    const std::string frame =
        type == RouteType::normal ? kPathIconRouteMarkerYellow : kPathIconRouteMarkerBlue;
    const float step = 50.f * DesignScale;
    // Every step along the polyline from its first point, whatever the segment
    // lengths; a segment ending exactly on a step keeps the marker there.
    std::vector<eng::Point> points;
    float carried = 0.f;  // walked since the last marker
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const eng::Point e = (route[i + 1] - route[i]).getNormalized();
        float length = route[i].distance(route[i + 1]);
        eng::Point cursor = route[i];
        while (carried + length >= step) {
            const float advance = step - carried;
            cursor += e * advance;
            points.push_back(cursor);
            length -= advance;
            carried = 0.f;
        }
        carried += length;
    }
    const float n = static_cast<float>(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        eng::Sprite* marker = findSprite(frame);
        if (!marker) {
            return;
        }
        marker->setPosition(points[k]);
        marker->setScale(0.f);
        addObject(marker, kZOrderMarkers);
        const float delay = static_cast<float>(k + 1) * (4.f * DesignScale / n);
        marker->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::EaseBackOut::create(eng::ScaleTo::create(0.4f, 1.f)),
            eng::DelayTime::create(0.2f), eng::EaseBackIn::create(eng::ScaleTo::create(0.4f, 0.f)),
            eng::RemoveSelf::create()));
    }
}

void GameGS::createIconForWave(const Route& route, RouteType type, const std::vector<std::string>& creeps) {
    const std::string infantry = kPlistCreep + "v infantry.png";
    const std::string tech = kPlistCreep + "v tank.png";
    const std::string sky = kPlistCreep + "v rotorplane.png";
    const std::string car = kPlistCreep + "v car.png";
    const std::map<std::string, std::string> icons = {
        {"infantry", infantry},
        {"tech", tech},
        {"sky", sky},
        {"car", car},
        {kIdInfantrySecond, infantry},
        {kIdMarine, infantry},
        {kIdBeret, infantry},
        {kIdCar0, car},
        {kIdCar1, car},
        {kIdCar2, car},
        {kIdTank, tech},
        {kIdTank0, tech},
        {kIdTank1, tech},
        {kIdTank2, tech},
        {kIdRotorplane0, sky},
        {kIdRotorplane1, sky},
        {kIdRotorplane2, sky},
        {kIdPlane, sky},
    };
    const char* typeName = type == RouteType::normal ? "normal" : type == RouteType::fly ? "fly" : "mix";
    std::vector<std::string> shown;
    for (const std::string& id : creeps) {
        auto i = icons.find(id);
        if (i == icons.end()) {
            continue;
        }
        const std::string& icon = i->second;
        eng::logDebug("%s %s", icon.c_str(), typeName);
        if (type == RouteType::normal && icon == sky) {
            continue;
        }
        if (type == RouteType::fly && icon != sky) {
            continue;
        }
        if (std::find(shown.begin(), shown.end(), icon) == shown.end()) {
            shown.push_back(icon);
        }
    }
    ML_ASSERT_MODULE(kModule, route.empty() == false);
    eng::Point centre = route.front();
    centre.x = std::min(std::max(centre.x, 75.f), 1024.f * DesignScale - 75.f);
    centre.y = std::min(std::max(centre.y, 75.f), kDesignHeight * DesignScale - 75.f);
    std::vector<eng::Point> around;
    computePointsByRadius(around, kWaveIconRadius, static_cast<unsigned>(shown.size()), 0.f);
    centre = keepIconsOffCounters(centre, shown);
    for (size_t i = 0; i < shown.size(); ++i) {
        eng::Sprite* sprite = findSprite(shown[i]);
        // Battles run without the creep sheet in tools; there the icons are left out.
        if (!sprite) {
            continue;
        }
        sprite->setPosition(centre + around[i]);
        sprite->runAction(pulse(kWaveIconPulse));
        if (m_interfaceNode) {
            m_interfaceNode->addChild(sprite, kZOrderWaveIcons, kTagWaveIcon);
        }
    }
}

eng::Point GameGS::keepIconsOffCounters(eng::Point centre, const std::vector<std::string>& icons) const {
    // A route that enters at the top left would put its icons on the counter
    // bar, whatever the bar's art. Such a ring moves straight down until it
    // clears the bar and the crystal counter under it, pulse included.
    if (!m_scoresNode || icons.empty()) {
        return centre;
    }
    float half = 0.f;
    for (const std::string& icon : icons) {
        if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(icon)) {
            const eng::Size size = frame->getOriginalSize();
            half = std::max(half, std::max(size.width, size.height) / 2);
        }
    }
    const float reach = kWaveIconRadius + half * kWaveIconPulse;
    // The bar and the crystal counter that pops up under it.
    eng::Rect bar = m_scoresNode->getBoundingBox();
    if (eng::Sprite* shadow = m_scoresNode->getCrystalShadow()) {
        const eng::Rect below = shadow->getBoundingBox();
        const eng::Point low = m_scoresNode->convertToWorldSpace(below.origin);
        bar.size.height += std::max(0.f, bar.getMinY() - low.y);
        bar.origin.y = std::min(bar.origin.y, low.y);
    }
    const bool across = centre.x + reach > bar.getMinX() && centre.x - reach < bar.getMaxX();
    if (across && centre.y + reach > bar.getMinY()) {
        centre.y = std::min(centre.y, bar.getMinY() - reach);
    }
    return centre;
}

void GameGS::removeIconsForWave() {
    if (!m_interfaceNode) {
        return;
    }
    while (eng::Node* icon = m_interfaceNode->getChildByTag(kTagWaveIcon)) {
        icon->removeFromParent();
    }
}

void GameGS::updateScoresCounter() {
    if (m_scoresNode) {
        m_scoresNode->updateScores();
    }
}

void GameGS::updateWaveCounter() {
    if (m_scoresNode) {
        m_scoresNode->updateWaves();
    }
}
