#pragma once
// Route data of a level: the lanes creeps walk and the names level files use for them.
#include <string>
#include <vector>

#include "engine/base/Types.h"

enum class RouteType : int {
    normal = 0,
    fly = 1,
    mix = 2,  // waves only: the wave uses both kinds
};

// The lane of a triple route.
enum class RouteSubType : int {
    random = -1,
    main = 0,
    left = 1,
    right = 2,
};

// Ground units walk routes of type normal, air units routes of type fly.
enum class UnitLayer : int {
    ground = 0,
    air = 1,
};

// The points a unit walks, first to last.
using Route = std::vector<eng::Point>;

struct TripleRoute {
    RouteType type = RouteType::normal;
    Route main;
    Route left;
    Route right;
};

// Level-file words; any other text is a format error of the file.
RouteType strToRouteType(const std::string& text);
RouteSubType strToRouteSubType(const std::string& text);
