// Reading the level file: the routes and their lanes, the tower slots, the waves,
// money, health, star thresholds and tutorial events; and the routes as creeps ask for them.
#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include <pugixml.hpp>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "game/BattleView.h"
#include "support/DataFile.h"
#include "support/logfile.h"
#include "support/support.h"

// Nothing here resets the unit lists, the damage totals or the finished flag; clear() does that.
// With m_gameFinished still set from an earlier battle, onFinishGame would return before it worked
// out any stars.
void GameBoard::loadLevel(int index) {
    m_currentLevelIndex = index;
    pugi::xml_document doc;
    std::string why;
    loadDataXml(doc, kLevelFilePrefix + intToStr(index) + ".xml", why);  // empty when it cannot be read
    pugi::xml_node root = doc.first_child();
    // A null root does not stop the load: pugixml's null handles give null children and default
    // attributes, so the level ends up with no routes or slots and with 0 for money, health and
    // star thresholds.
    if (!root) {
        logfile::info("cannot parce file");
    }
    int startscore = root.attribute("startscore").as_int(0);
    int healths = root.attribute("healths").as_int(0);
    // A missing threshold reads as 0, which onFinishGame counts as reached with any health left
    // from 0 up.
    m_star1 = root.attribute("star1").as_int(0);
    m_star2 = root.attribute("star2").as_int(0);
    m_star3 = root.attribute("star3").as_int(0);

    pugi::xml_node routesXml = root.child("routes");
    pugi::xml_node placesXml = root.child("towerplaces");
    pugi::xml_node wavesXml = root.child("waves");
    pugi::xml_node tutorialXml = root.child("tutorial");
    if (!routesXml) {
        eng::log("routesXml Node not found");
    }
    if (!placesXml) {
        eng::log("placesXml Node not found");
    }
    if (!wavesXml) {
        eng::log("wavesXml Node not found");
    }

    std::map<int, TripleRoute> routes;
    std::vector<eng::Point> places;
    loadRoutes(routes, routesXml);
    loadTowerPlaces(places, placesXml);
    waves().load(wavesXml);

    score().setMoney(kMoneyBattle, startscore, false);
    score().setMoney(kMoneyHealth, healths, false);

    BattleView* scene = BattleView::current();
    // The board has no member for the slots, so without a scene they are read and then discarded,
    // while routes, money and waves load all the same.
    if (scene) {
        scene->loadLevel(index, root);
    }
    m_creepsRoutes.clear();
    // The map hands the routes over by ascending index, whatever their file order: names 5, 2, 9
    // land at positions 1, 0, 2.
    for (auto& entry : routes) {
        m_creepsRoutes.push_back(entry.second);
    }
    if (scene) {
        for (const eng::Point& point : places) {
            scene->addTowerPlace(point);
        }
    }
    m_statistics.healthTotal = healths;
    // Must be done before startGame, which looks for a "startgame" event here and starts the waves
    // itself when there is none.
    m_tutorial.load(tutorialXml);
}

void GameBoard::loadRoutes(std::map<int, TripleRoute>& routes, const pugi::xml_node& routesElement) {
    routes.clear();
    for (pugi::xml_node element = routesElement.first_child(); element; element = element.next_sibling()) {
        // Text between elements is a node too; it would read as index 0 and take that place from a
        // real route.
        if (element.type() != pugi::node_element) {
            continue;
        }
        int index = element.attribute("name").as_int(0);
        std::string type = element.attribute("type").as_string();
        auto inserted = routes.emplace(index, TripleRoute());
        if (!inserted.second) {
            // The first route with an index wins.
            eng::log("duplicate routes by index. index[%d]", index);
            continue;
        }
        TripleRoute& route = inserted.first->second;
        loadRoute(route.main, element.child("main"));
        loadRoute(route.left, element.child("left"));
        loadRoute(route.right, element.child("right"));
        // Any type other than exactly "fly", a missing one included, makes a ground route.
        route.type = type == "fly" ? RouteType::fly : RouteType::normal;
    }
}

void GameBoard::loadRoute(Route& lane, const pugi::xml_node& laneElement) {
    lane.clear();
    for (pugi::xml_node point = laneElement.first_child(); point; point = point.next_sibling()) {
        // A text node let through here would add a false point at (0, 0).
        if (point.type() != pugi::node_element) {
            continue;
        }
        lane.emplace_back(point.attribute("x").as_float(0.f) * DesignScale,
                          point.attribute("y").as_float(0.f) * DesignScale);
    }
}

// Slots are compared with kept ones only, so a dropped slot blocks nothing: with x at 0, 40 and 80
// on one line, 40 goes but 80 stays, being 80 from the slot at 0.
void GameBoard::loadTowerPlaces(std::vector<eng::Point>& points, const pugi::xml_node& element,
                                bool logDropped) {
    Route listed;
    loadRoute(listed, element);
    points.clear();
    std::vector<size_t> keptIndex;  // file index of each kept slot
    for (size_t i = 0; i < listed.size(); ++i) {
        // The screen's rule for a new slot (Towerplace::checkClick), earlier slots first.
        auto near = std::find_if(points.begin(), points.end(), [&](const eng::Point& kept) {
            // Both sides carry DesignScale, as loadRoute has already scaled the points. A distance
            // of exactly 50 units is kept.
            return kept.distance(listed[i]) < 50.f * DesignScale;
        });
        if (near == points.end()) {
            points.push_back(listed[i]);
            keptIndex.push_back(i);
        } else if (logDropped) {
            eng::log("tower slot %zu at (%g, %g) is within 50 units of slot %zu; dropped", i,
                     static_cast<double>(listed[i].x), static_cast<double>(listed[i].y),
                     keptIndex[static_cast<size_t>(near - points.begin())]);
        }
    }
}

unsigned GameBoard::getRoutesCount() const {
    return static_cast<unsigned>(m_creepsRoutes.size());
}

// The index counts only routes of the asked layer, not positions in m_creepsRoutes.
Route GameBoard::getRandomRoute(UnitLayer layer, int index, RouteSubType lane) const {
    std::vector<const TripleRoute*> routes;
    for (const TripleRoute& route : m_creepsRoutes) {
        if ((layer == UnitLayer::air && route.type == RouteType::fly) ||
            (layer == UnitLayer::ground && route.type == RouteType::normal)) {
            routes.push_back(&route);
        }
    }
    // Drawn for a named lane too, and once more in the nested call for a random one; moving it
    // would change the number of draws.
    int r = static_cast<int>(mlRandom() % 3);
    // Without a route of the layer the precondition fails instead of dividing by zero.
    index = routes.empty() ? 0 : static_cast<int>(static_cast<unsigned>(index) % routes.size());
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, index < (int)routes.size());
    switch (lane) {
        case RouteSubType::random:
            // The index is already in range, so the nested call's wrap leaves it unchanged and
            // only the lane is new.
            return getRandomRoute(layer, index, static_cast<RouteSubType>(r));
        case RouteSubType::main:
            return routes[index]->main;
        case RouteSubType::left:
            return routes[index]->left;
        case RouteSubType::right:
            return routes[index]->right;
    }
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, 0);
    return {};  // not reached: the assertion stops
}
