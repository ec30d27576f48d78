#pragma once
// The tesla coil: no turret, a fixed rhythm of a one-second discharge window and
// half a second of rest. Every frame of a window the arc strikes one creep picked
// at random among those in reach, with the tower's full hit.
#include <map>
#include <string>

#include "game/tower.h"

namespace eng {
class Action;
class Animation;
class Sprite;
}  // namespace eng

class Tesla : public mlTower {
public:
    Tesla();
    ~Tesla() override;

    bool init(const std::string& imageDirectory, const std::string& iniFile) override;
    void load(unsigned level) override;
    void loadLevelNode(const pugi::xml_node& levelElement) override;
    void start() override;
    void update(float dt) override;
    void updateTarget() override;
    void shoot() override;
    void onRemoveFromParent() override;
    void onRotate(float degrees) override;
    float getRotation() const override;

    void onStartShoot();
    void onStartCocking();
    void createAmperageLightForCreep(mlCreep* creep);

    eng::Sprite* getCarriage() const { return carriage; }
    eng::Sprite* getAmperage() const { return amperage; }
    float getPauseLeft() const { return pauseLeft; }
    float getWindowLeft() const { return windowLeft; }
    bool getIsShooting() const { return isShooting; }

    // The tag of the shock animation on a creep: one at a time.
    static const int kTagShock = 139172;

private:
    void addBlinkingCircle(const std::string& frame, float delay, float period);

    eng::Sprite* carriage = nullptr;
    eng::Sprite* amperage = nullptr;
    eng::Action* amperageAnimation = nullptr;
    float pauseLeft = 0.5f;
    float windowLeft = 1.f;
    bool isShooting = false;
    // The shock animation of each creep kind, built once: the frames never change
    // during a battle, and the tower shows one many times a second.
    std::map<std::string, eng::RefPtr<eng::Animation>, std::less<>> shockAnimations;
};
