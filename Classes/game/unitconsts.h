#pragma once
// Constants of the unit, tower and garage modules: creep catalogue keys and the
// garage upgrade descriptions ("#...#" words are expanded by the localisation).
#include <string>

inline const std::string kCreepParamDirectory = "directory";
inline const std::string kCreepParamHealth = "health";
inline const std::string kCreepParamBodyRadius = "bodyradius";
inline const std::string kCreepParamVelocityMove = "velocitymove";
inline const std::string kCreepParamUnitLayer = "unitlayer";
inline const std::string kCreepParamBodyType = "bodytype";

// Indexed by the upgrade level a purchase would reach, minus one.
inline const std::string kGarageUpgradeDescriptions[5] = {
    " +10% #Of radius# \n +10% #Of firerate# \n +10% #Of damage#",
    " +20% #Of radius# \n +20% #Of firerate# \n +15% #Of damage#",
    " +30% #Of radius# \n +30% #Of firerate# \n +20% #Of damage#",
    " +40% #Of radius# \n +40% #Of firerate# \n +30% #Of damage#",
    "MaxLevel",
};
