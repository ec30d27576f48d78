#pragma once
// The catalogue of buildable tower kinds ("ini/towers.xml"): where each kind's
// images and definition live, its prices per level, its sell rate and the
// garage's base figures.
#include <string>
#include <vector>

#include "support/mlSinglton.h"

class mlTowersInfo : public mlSinglton<mlTowersInfo> {
public:
    struct towerInfo {
        std::string name;
        std::string images;
        std::string ini;
        std::vector<unsigned> costs;
        float sellRate = 0.f;
        int damage = 0;
        int firerate = 0;
        int radius = 0;
    };

    mlTowersInfo();
    virtual ~mlTowersInfo() = default;

    virtual void load();
    virtual std::string getDirectoryImage(const std::string& name) const;
    virtual std::string getDirectoryIni(const std::string& name) const;
    // All bits set when the kind or the level is unknown, so nobody can afford it.
    virtual unsigned getCost(const std::string& name, unsigned level) const;
    virtual unsigned getSellCost(const std::string& name, unsigned level) const;
    virtual int getDamage(const std::string& name) const;
    virtual int getFirerate(const std::string& name) const;
    virtual int getRadius(const std::string& name) const;

private:
    const towerInfo* find(const std::string& name) const;
    std::vector<towerInfo> m_towers;
};
