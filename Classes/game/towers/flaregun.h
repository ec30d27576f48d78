#pragma once
// The rocket launcher: homing rockets from a launcher that cocks before the first
// volley and relaxes after the last, with a radar dish sweeping at random.
#include <string>

#include "engine/base/Ref.h"
#include "game/bullet.h"
#include "game/towers/simpletower.h"

namespace eng {
class Sprite;
class ParticleSystem;
}  // namespace eng

class mlFlareGun : public SimpleTower {
public:
    mlFlareGun();
    ~mlFlareGun() override;

    bool init(const std::string& imageDirectory, const std::string& iniFile) override;
    void load(unsigned level) override;
    void loadLevelNode(const pugi::xml_node& levelElement) override;
    void onRemoveFromParent() override;
    void onRotate(float degrees) override;

    void on_shoot(unsigned gunIndex) override;
    void state_cocking_start() override;
    void state_charging_start() override;
    void state_fire_start() override;
    void state_fire_finish() override;
    void state_relaxation_start() override;
    mlBullet* createBullet(const eng::Point& gunPosition, float rotation) override;

    virtual void radarRotate();

    eng::Sprite* getCarriage() const { return m_carriage; }
    eng::Sprite* getLauncher() const { return m_launcher; }
    eng::Sprite* getRadarDish() const { return m_radar; }
    const std::string& getRacketFrame() const { return m_racketFrame; }
    float getDurationCocking() const { return m_durationCocking; }
    float getDurationRelaxation() const { return m_durationRelaxation; }

private:
    void runLauncherAnimation(int first, int last, float duration, Event after);

    eng::Sprite* m_carriage = nullptr;
    eng::Sprite* m_launcher = nullptr;
    // The dish on the carriage; the base's radius indicator is a different sprite.
    eng::Sprite* m_radar = nullptr;
    std::string m_racketFrame;
    float m_durationCocking = 0.f;
    float m_durationRelaxation = 0.f;
};

// The homing rocket: follows its target while it lives, then flies on straight
// and explodes at the edge of the screen unless it hits something first.
class mlRacket : public mlBullet {
public:
    static mlRacket* create(const std::string& image);
    mlRacket();
    ~mlRacket() override;

    void update(float dt) override;
    void death() override;
    void onMove(const eng::Point& position) override;
    void onFinishRoute() override;
    void onRemoveFromParent() override;
    mlCreep* getTarget() const override;
    void setTarget(mlCreep* target) override;
    virtual void setForceTarget(mlObject* unit);

    mlObject* getForceTarget() const { return m_target.get(); }
    const eng::Point& getDirection() const { return m_direction; }
    eng::ParticleSystem* getFire() const { return m_fire; }

private:
    eng::RefPtr<mlObject> m_target;
    eng::Point m_direction;
    eng::ParticleSystem* m_fire = nullptr;
    bool m_dead = false;
};
