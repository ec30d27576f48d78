// The main menu and its one-time loader: what the preload awaits, how the label
// counts, that the owner hears once, and the Play button's artwork per language.
#include <string>
#include <vector>

#include "FrontEndSupport.h"
#include "consts.h"
#include "engine/render/Sprite.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameMenu.h"
#include "scenes/LayerLoader.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Language.h"

// Counts on launch() letting one texture complete per frame; with several in one frame, labels
// would be skipped and the exact lists below would not match.
class MainMenuTest : public FrontEnd {
protected:
    // Every text the label shows, frame by frame, until the owner is called.
    std::vector<std::string> collectLabels(LayerLoader* loader, const int* calls) {
        std::vector<std::string> seen;
        // Ends when the owner has been called or after 40 frames, so a stuck loader fails the
        // comparison instead of hanging. The label is read after the step, so the frame that makes
        // the call still adds its text, and the loader has to be alive then.
        for (int frame = 0; frame < 40 && *calls == 0; ++frame) {
            step();
            const std::string label = loader->getLabel()->getString();
            // Only a change is recorded, so frames without progress add nothing.
            if (seen.empty() || seen.back() != label) {
                seen.push_back(label);
            }
        }
        return seen;
    }
};

TEST_F(MainMenuTest, PreloadAwaitsFifteenTexturesAndCountsEachOnTheLabel) {
    launch();
    MainGS* menu = running<MainGS>();
    int calls = 0;
    // Calling this directly instead of tapping Play puts the test's counter in place of the step
    // that opens the map.
    menu->loadResources([&calls] { ++calls; });
    LayerLoader* loader = menu->getLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getLocalZOrder(), 999);
    // Half of the 1366 by 768 design resolution, the centre of the screen.
    EXPECT_EQ(loader->getPosition(), eng::Point(683, 384));
    // The comparison covers order as well as content. The first three are plain images; the other
    // twelve equal in number the plists checked below.
    const std::vector<std::string> images = {"images/mapScene2/frame.png", "images/mapScene2/bg.jpg",
                                             "images/mapScene2/grid.png",  "plist/islands/island_1.png",
                                             "plist/islands/island1.png",  "plist/islands/island_2.png",
                                             "plist/islands/island2.png",  "plist/islands/island_3.png",
                                             "plist/islands/island3.png",  "plist/creep.png",
                                             "plist/towers.png",           "plist/mapscene.png",
                                             "plist/gamescene.png",        "plist/garage.png",
                                             "plist/explosions.png"};
    EXPECT_EQ(loader->getImages(), images);
    EXPECT_EQ(loader->getPlists().size(), 12u);
    EXPECT_EQ(loader->getPlists().front(), "plist/islands/island_1.plist");
    ASSERT_NE(loader->getLabel(), nullptr);
    EXPECT_EQ(loader->getLabel()->getString(), "loading (0%)");
    EXPECT_EQ(loader->getLabel()->getTag(), 1);
    EXPECT_EQ(loader->getLabel()->getLocalZOrder(), 1);

    std::vector<std::string> expected;
    for (int k = 1; k <= 15; ++k) {
        // The cast cuts off the fraction: 1 * 100 / 15 = 6.67 gives 6, 2 gives 13, and 15 gives
        // exactly 100. All fifteen values differ, so collectLabels() merges none of them.
        expected.push_back("loading (" +
                           std::to_string(static_cast<int>(static_cast<float>(k) * 100.f / 15)) + "%)");
    }
    EXPECT_EQ(expected[0], "loading (6%)");
    EXPECT_EQ(expected[1], "loading (13%)");
    EXPECT_EQ(collectLabels(loader, &calls), expected);
    EXPECT_EQ(calls, 1);
    // More frames after the end, in which a second call would show up.
    step(20);
    EXPECT_EQ(calls, 1) << "the owner hears once";
    EXPECT_EQ(loader->getLoadedCount(), 15);
}

// A sheet name without ".plist" awaits no texture, and the loader still ends.
TEST_F(MainMenuTest, OnlyPlistNamesAddATextureToAwait) {
    launch();
    int calls = 0;
    LayerLoader* loader = LayerLoader::create({"images/square.png"}, [&calls] { ++calls; });
    // The first name adds plist/mapscene.png and the second adds nothing, so two textures are
    // awaited and each counts for 50%. The plists are added before the loader joins the scene.
    loader->addPlists({"plist/mapscene.plist", "fonts/buttons.fnt"});
    running<MainGS>()->addChild(loader, 5);
    EXPECT_EQ(loader->getImages(), (std::vector<std::string>{"images/square.png", "plist/mapscene.png"}));
    EXPECT_EQ(collectLabels(loader, &calls), (std::vector<std::string>{"loading (50%)", "loading (100%)"}));
    EXPECT_EQ(calls, 1);
}

// The first tap disables both menus, so a quick second tap pushes nothing more.
TEST_F(MainMenuTest, PlayTappedTwiceOpensOneMap) {
    launch();
    MainGS* menu = running<MainGS>();
    // Fetched once, so all three taps aim at the same button.
    eng::Node* play = menu->getPlayMenu()->getChildren()[0];
    tapNode(play);
    // tapNode() steps a frame, so this tap arrives after the first has been handled, when the
    // menus should already be disabled.
    tapNode(play);
    tapNode(play);
    ASSERT_TRUE(stepUntil([this] { return map() != nullptr; }));
    step(5);
    // The main menu with one map on top; a second push would make it 3.
    EXPECT_EQ(eng::Engine::shared().getSceneStack().size(), 2u);
}

// The title hangs 50 units below the top; the Play button's artwork comes from
// the language table, so each language can draw its own.
TEST_F(MainMenuTest, PlayButtonArtworkFollowsTheLanguage) {
    struct Case {
        const char* language;
        const char* frame;
    };
    for (const Case& c : {Case{"en", "plist/interface.plist::button_main_play_normal.png"},
                          Case{"ru", "plist/interface.plist::button_main_play_normal_ru.png"}}) {
        SCOPED_TRACE(c.language);
        // Set before launch(), because the button's picture is chosen while the menu is being
        // built.
        mlSinglton<Language>::shared().set(c.language);
        launch();
        MainGS* menu = running<MainGS>();
        auto* play = dynamic_cast<MenuItemImageWithText*>(menu->getPlayMenu()->getChildren()[0]);
        ASSERT_NE(play, nullptr);
        // The resource name has the form sheet::frame, so this checks the sheet as well as the
        // picture.
        EXPECT_EQ(static_cast<eng::Sprite*>(play->getNormalImage())->getResourceName(), c.frame);
        EXPECT_NE(menu->getAudioMenu(), nullptr);
        TearDown();
    }
    // The language is shared by the whole process, and other tests compare English text such as
    // "Max level".
    mlSinglton<Language>::shared().set("en");
}
