// The widgets against the shipped sheets and fonts: nothing they name is missing,
// and every character of their texts has a glyph.
#include <functional>

#include "ScreensTestSupport.h"
#include "consts.h"
#include "engine/base/Log.h"
#include "resources.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Icons.h"
#include "scenes/StatisticsWindow.h"
#include "scenes/TowerInfo.h"
#include "support/ImageManager.h"
#include "support/Language.h"

namespace {

// Visits a node before its children and goes on below a label as well, so texts nested inside
// buttons and windows are reached. The node must not be null.
void forEachLabel(eng::Node* node, const std::function<void(eng::Label*)>& visit) {
    if (auto* label = dynamic_cast<eng::Label*>(node)) {
        visit(label);
    }
    for (eng::Node* child : node->getChildren()) {
        forEachLabel(child, visit);
    }
}

// Counts bytes, leaving out spaces and line breaks, to match what getGlyphCount is compared with:
// "ab c\n" gives 3.
size_t printable(const std::string& text) {
    size_t count = 0;
    for (char c : text) {
        count += c != ' ' && c != '\n';
    }
    return count;
}

class ShippedArt : public ScreensTest {};

TEST_F(ShippedArt, EveryWidgetFindsItsFramesFontsAndGlyphs) {
    mlSinglton<Language>::shared();  // its loading talks
    const char* towers[] = {"ackack", "flaregun", "firegun", "tesla", "laser", "nitrogen"};
    std::vector<eng::Node*> roots;
    // Starts after the language has loaded, so that only what the widgets log while being built
    // and run is caught.
    eng::LogCapture log;

    ScoresNode* panel = ScoresNode::create();
    panel->updateScores();
    panel->updateWaves();
    roots.push_back(panel);
    roots.push_back(Icon::create(kPlistInterface + "money.png", "125"));

    eng::Scene* pause = GamePauseGS::createScene(false, nullptr);
    // Relies on createScene putting the pause layer first among the scene's children, since the
    // cast is not checked.
    auto* pauseLayer = static_cast<GamePauseGS*>(pause->getChildren().front());
    roots.push_back(pause);
    roots.push_back(pauseLayer->getSettingsMenu());

    StatisticsWindow::InitParams params;
    params.crystals = 3;
    params.healthLeft = 12;
    params.healthTotal = 20;
    // Contains each digit from 0 to 9, so the font of this text is tried with all of them, and
    // still fits a 32-bit int.
    params.moneyEarned = 1234567890;
    params.moneySpent = 98765;
    params.frame.size = eng::Size(1366, 768);
    for (int stars = 0; stars <= 3; ++stars) {
        params.stars = stars;
        params.healthLeft = stars == 0 ? 0 : 12;
        params.bestTower = towers[stars];
        roots.push_back(StatisticsWindow::create(&params, host(), 2.f));
    }
    for (const char* kind : towers) {
        const Language& language = mlSinglton<Language>::shared();
        TowerInfo::Def def;
        def.image = kPlistGamescene + kind + ".png";
        def.title = language.string(std::string(kind) + "_name");
        def.text = language.string(std::string(kind) + "_desc");
        def.params = {{{language.string("Damage"), 7.5f, 10},
                       {language.string("Firerate"), 10, 10},
                       {language.string("Radius"), 1, 10}}};
        roots.push_back(TowerInfo::create(def, true));
    }
    for (eng::Node* root : roots) {
        // Stops the test here, because addChild and the label walk below both need a real node.
        ASSERT_NE(root, nullptr);
        host()->addChild(root);
    }
    // 64 frames of 1/16 s make 4 s, so frames and fonts first looked up by a running action reach
    // the log too.
    step(16 * 4);
    // The streamed front() is evaluated only when the check fails, that is, when there is at least
    // one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    int labels = 0;
    for (eng::Node* root : roots) {
        forEachLabel(root, [&](eng::Label* label) {
            ++labels;
            // A character the font lacks makes the glyph count fall short of the text.
            EXPECT_EQ(label->getGlyphCount(), printable(label->getString()))
                << label->getFontName() << ": \"" << label->getString() << "\"";
        });
    }
    // Keeps the loop above from passing merely because it found few labels or none.
    EXPECT_GT(labels, 40);
}

}  // namespace
