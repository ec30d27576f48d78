#pragma once
// The greedy player, for balance work. It spends money as soon as it can, by
// this rule, checked before every frame until nothing more can be done:
//  1. When a tower slot is free and the money covers a kind the build panel
//     offers: build the best-scored affordable kind on the free slot nearest to
//     a route (ties, within half a unit: the earlier slot in the level file). A
//     kind's score is the sum of its damage, fire-rate and range ratings times
//     the share of the level's road length (main lanes) that carries creeps it
//     can shoot at: ground roads for a kind that hits ground units, air routes
//     for one that hits aircraft. Ties: the cheaper, then catalogue order.
//  2. Otherwise, when the money covers the next level of a tower below its top
//     level: upgrade the one whose attack radius covers the most route length
//     (ties, within half a unit: the earlier slot).
//  3. Otherwise wait. It never sells.
// While a tutorial hint is up (the first level's), it first does what the hint
// asks: a hint the player may close is tapped away at once; one that waits for
// the player is answered where its arrow points: the slot there is selected,
// the tower there is upgraded when the money covers it, the kind whose buy
// button is there is built (on the selected slot, else by rule 1's choice of
// slot) when the money covers it; nothing else is done meanwhile, nor while a
// hint fades out (its closing report may change what the panel offers).
// It sees only what a player sees: money, slots, its towers and their range
// circles, and the roads on the map.
#include <map>
#include <string>
#include <vector>

#include "app/sim/BattleControls.h"
#include "app/sim/SimBot.h"
#include "engine/base/Types.h"
#include "game/routes.h"

class mlTower;

namespace sim {

class GreedyBot : public SimBot {
public:
    bool next(const BattleControls& controls, PlanAction& action) override;

    // Geometry of the rule, on the main lanes of the level's routes.
    static float distanceToRoutes(const eng::Point& point, const std::vector<TripleRoute>& routes);
    static float routeLengthWithin(const eng::Point& center, float radius,
                                   const std::vector<TripleRoute>& routes);

    // A kind's rating weighted by the share of road it can shoot at.
    float score(const std::string& id, const std::vector<TripleRoute>& routes) const;

private:
    struct Layers {
        bool ground = true;
        bool air = true;
    };
    const Layers& layersOf(const std::string& id) const;
    bool chooseBuild(const BattleControls& controls, const std::vector<BattleControls::SlotView>& views,
                     PlanAction& action) const;
    // The slot rule 1 builds on, -1 when none is free.
    int chooseSlot(const BattleControls& controls, const std::vector<BattleControls::SlotView>& views) const;
    // What the hint up asks, if one is: true with the action, or with waiting set
    // when the hint holds everything else back until the money comes.
    bool followHint(const BattleControls& controls, const std::vector<BattleControls::SlotView>& views,
                    PlanAction& action, bool& waiting) const;
    bool chooseUpgrade(const BattleControls& controls, const std::vector<BattleControls::SlotView>& views,
                       PlanAction& action) const;

    // Layers each kind's first level may shoot at, read once per kind.
    mutable std::map<std::string, Layers> m_layers;

    // What the rule asks of the catalogue and the map is worked out again only
    // when its inputs differ: the kinds on offer and their prices; the towers on
    // the slots, their levels, radii and the road their circles cover. Money is
    // compared afresh every frame.
    struct KindCost {
        std::string id;
        unsigned cost = 0;
    };
    mutable std::vector<KindCost> m_kindCosts;
    mutable unsigned m_kindsRevision = 0;
    mutable bool m_kindsKnown = false;
    mutable unsigned m_cheapestKind = 0;
    mutable std::vector<size_t> m_affordable;

    // A tower on a slot as the upgrade rule last saw it.
    struct SlotTower {
        const mlTower* tower = nullptr;
        int level = 0;
        int maxLevel = 0;
        float radius = 0.f;
    };
    // One that can still go up a level.
    struct Upgrade {
        size_t slot = 0;
        unsigned cost = 0;
        float covered = 0.f;
    };
    bool upgradesChanged(const BattleControls& controls,
                         const std::vector<BattleControls::SlotView>& views) const;
    mutable std::vector<SlotTower> m_slotTowers;
    mutable std::vector<Upgrade> m_upgrades;
    mutable unsigned m_upgradesRevision = 0;
    mutable bool m_upgradesKnown = false;
    mutable unsigned m_cheapestUpgrade = 0;
};

}  // namespace sim
