/*
 * Reads the tower kinds from XML into a list when the catalogue is constructed, then answers
 * questions about them by name. Each getter goes through find and has a fallback for an unknown
 * name: an empty string, zero, or a price too high to pay. Prices are stored per level, so getCost
 * returns a single step while getSellCost adds up the steps paid so far.
 */
#include "game/towercatalogue.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "support/Assert.h"
#include "support/DataFile.h"
#include "support/support.h"

static const std::string kTowersFile = "ini/towers.xml";

mlTowersInfo::mlTowersInfo() {
    load();
}

void mlTowersInfo::load() {
    pugi::xml_document doc;
    std::string why;
    if (!loadDataXml(doc, kTowersFile, why)) {
        // The default is an empty catalogue; say so, or a broken install looks like a battle
        // where nothing can be built for no reason.
        eng::log("%s cannot be read (%s): no tower can be built", kTowersFile.c_str(), why.c_str());
        return;
    }
    pugi::xml_node root = doc.first_child();
    for (pugi::xml_node kind = root.first_child(); kind; kind = kind.next_sibling()) {
        // Any element counts as a kind, whatever its tag; text or comment nodes would otherwise
        // become entries without a name.
        if (kind.type() != pugi::node_element) {
            continue;
        }
        towerInfo info;
        info.name = kind.attribute("name").as_string();
        info.images = kind.attribute("images").as_string();
        info.ini = kind.attribute("ini").as_string();
        std::vector<std::string> pieces;
        split(pieces, kind.child("cost").attribute("value").as_string());
        for (const std::string& piece : pieces) {
            // The position in the list is the level: the first price belongs to level 1.
            info.costs.push_back(static_cast<unsigned>(strToInt(piece)));
        }
        // Without a sell entry the rate is 0, so the tower sells for nothing.
        info.sellRate = kind.child("sell").attribute("value").as_float(0.f);
        pugi::xml_node ratings = kind.child("infotower");
        info.damage = ratings.child("damage").attribute("value").as_int(0);
        info.firerate = ratings.child("firerate").attribute("value").as_int(0);
        info.radius = ratings.child("radius").attribute("value").as_int(0);
        m_towers.push_back(info);
    }
    if (m_towers.empty()) {
        eng::log("%s lists no tower: no tower can be built", kTowersFile.c_str());
    }
}

// Compares names exactly and returns the first match, so a later duplicate is never found. The
// pointer leads into m_towers and holds only until that vector changes.
const mlTowersInfo::towerInfo* mlTowersInfo::find(const std::string& name) const {
    for (const towerInfo& info : m_towers) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

std::string mlTowersInfo::getDirectoryImage(const std::string& name) const {
    const towerInfo* info = find(name);
    return info ? info->images : std::string();
}

std::string mlTowersInfo::getDirectoryIni(const std::string& name) const {
    const towerInfo* info = find(name);
    return info ? info->ini : std::string();
}

unsigned mlTowersInfo::getCost(const std::string& name, unsigned level) const {
    ML_ASSERT_MODULE("Classes/game/tower", level > 0);
    const towerInfo* info = find(name);
    // With three prices, level 3 reads costs[2] and level 4 gets the fallback.
    if (!info || info->costs.size() < level) {
        return static_cast<unsigned>(-1);
    }
    return info->costs[level - 1];
}

unsigned mlTowersInfo::getSellCost(const std::string& name, unsigned level) const {
    ML_ASSERT_MODULE("Classes/game/tower", level > 0);
    const towerInfo* info = find(name);
    if (!info || info->costs.size() < level) {
        return 0;
    }
    unsigned sum = 0;
    for (unsigned i = 0; i < level; ++i) {
        sum += info->costs[i];
    }
    // Prices 100 and 150 at a rate of 0.5 give 125 for level 2; the cast drops any fraction.
    return static_cast<unsigned>(static_cast<float>(sum) * info->sellRate);
}

// This and the two getters below return the catalogue's figures as read, without garage factors or
// level values.
int mlTowersInfo::getDamage(const std::string& name) const {
    const towerInfo* info = find(name);
    return info ? info->damage : 0;
}

int mlTowersInfo::getFirerate(const std::string& name) const {
    const towerInfo* info = find(name);
    return info ? info->firerate : 0;
}

int mlTowersInfo::getRadius(const std::string& name) const {
    const towerInfo* info = find(name);
    return info ? info->radius : 0;
}

// Garage factors by upgrade level 1 to 4: attack radius, effect fire rate, effect damage.
