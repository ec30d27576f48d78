// The battle screen's layout against its art, in both languages, with the
// longest texts of the shipped levels: labels stay inside their plates and the
// pictures and labels that must not overlap do not. Boxes are the design-space
// bounds of each node's content rectangle (turned nodes give their turned bounds).
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "BattleScreenSupport.h"
#include "consts.h"
#include "engine/platform/FileService.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "game/WaveGenerator.h"
#include "resources.h"
#include "scenes/Icons.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Language.h"
#include "support/ScoreCounter.h"
#include "support/support.h"

namespace {

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool empty() const { return x1 < x0; }
    void add(const eng::Point& p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    void add(const Box& b) {
        if (!b.empty()) {
            add(eng::Point(b.x0, b.y0)), add(eng::Point(b.x1, b.y1));
        }
    }
    Box inset(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 - dx, y1 - dy}; }
    // Touching edges do not count; half a point of slack for rounding.
    bool overlaps(const Box& o) const {
        return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
    }
    bool inside(const Box& o) const {
        return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

// In design space, or in the space of `frame` (a tilted card, so that only the
// parts' own tilts widen their boxes).
Box boxOf(const eng::Node* node, const eng::Node* frame = nullptr) {
    Box box;
    if (!node) {
        return box;
    }
    const eng::Size size = node->getContentSize();
    for (const eng::Point corner : {eng::Point(0, 0), eng::Point(size.width, 0), eng::Point(0, size.height),
                                    eng::Point(size.width, size.height)}) {
        const eng::Point world = node->convertToWorldSpace(corner);
        box.add(frame ? frame->convertToNodeSpace(world) : world);
    }
    return box;
}

// The picture of a node that draws only through its children (a stack of
// cartridges, a group of sprites).
Box boxOfChildren(const eng::Node* node, const eng::Node* frame = nullptr) {
    Box box;
    for (const eng::Node* child : node->getChildren()) {
        box.add(boxOf(child, frame));
        box.add(boxOfChildren(child, frame));
    }
    return box;
}

struct Part {
    std::string what;
    Box box;
};

// A node's content rectangle as it is drawn, turned: four corners in the space of frame.
using Quad = std::array<eng::Point, 4>;

void addQuads(const eng::Node* node, const eng::Node* frame, std::vector<Quad>& out) {
    // Only what draws: grouping nodes and holders have a size but no picture.
    const bool drawn = dynamic_cast<const eng::Sprite*>(node) || dynamic_cast<const eng::Label*>(node);
    const eng::Size size = node->getContentSize();
    if (drawn && node->isVisible() && size.width > 0 && size.height > 0) {
        Quad quad;
        const eng::Point corners[] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
        for (int i = 0; i < 4; ++i) {
            quad[static_cast<size_t>(i)] = frame->convertToNodeSpace(node->convertToWorldSpace(corners[i]));
        }
        out.push_back(quad);
    }
    for (const eng::Node* child : node->getChildren()) {
        addQuads(child, frame, out);
    }
}

// Separating axes of two convex quads; overlaps of half a point are rounding.
bool quadsOverlap(const Quad& a, const Quad& b) {
    for (const Quad* q : {&a, &b}) {
        for (size_t i = 0; i < 4; ++i) {
            const eng::Point edge = (*q)[(i + 1) % 4] - (*q)[i];
            const eng::Point axis = eng::Point(-edge.y, edge.x).getNormalized();
            float a0 = 1e9f, a1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
            for (const eng::Point& p : a) {
                const float d = p.x * axis.x + p.y * axis.y;
                a0 = std::min(a0, d), a1 = std::max(a1, d);
            }
            for (const eng::Point& p : b) {
                const float d = p.x * axis.x + p.y * axis.y;
                b0 = std::min(b0, d), b1 = std::max(b1, d);
            }
            if (a1 <= b0 + 0.5f || b1 <= a0 + 0.5f) {
                return false;
            }
        }
    }
    return true;
}

struct Shape {
    std::string what;
    std::vector<Quad> quads;
};

Shape shapeOf(const std::string& what, const eng::Node* node, const eng::Node* frame) {
    Shape shape{what, {}};
    if (node) {
        addQuads(node, frame, shape.quads);
    }
    return shape;
}

void expectApart(const std::vector<Shape>& shapes) {
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            std::ostringstream where;
            for (const Quad& a : shapes[i].quads) {
                for (const Quad& b : shapes[j].quads) {
                    if (quadsOverlap(a, b)) {
                        where << " (" << a[0].x << "," << a[0].y << " " << a[2].x << "," << a[2].y << " with "
                              << b[0].x << "," << b[0].y << " " << b[2].x << "," << b[2].y << ")";
                    }
                }
            }
            EXPECT_TRUE(where.str().empty())
                << shapes[i].what << " overlaps " << shapes[j].what << where.str();
        }
    }
}

// Every pair of the list must be apart.
void expectApart(const std::vector<Part>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(parts[i].box.overlaps(parts[j].box))
                << parts[i].what << " " << parts[i].box << " overlaps " << parts[j].what << " "
                << parts[j].box;
        }
    }
}

int shippedLevels() {
    int count = 0;
    while (eng::FileService::shared().isFileExist("ini/maps/map" + std::to_string(count) + ".xml")) {
        ++count;
    }
    return count;
}

// The level with the most waves, and that count.
std::pair<int, int> mostWaves() {
    std::pair<int, int> best{0, 0};
    for (int level = 0; level < shippedLevels(); ++level) {
        pugi::xml_document doc;
        doc.load_file(
            (std::string(SHIPPED_RESOURCES_DIR) + "/ini/maps/map" + std::to_string(level) + ".xml").c_str());
        const int waves =
            static_cast<int>(std::distance(doc.document_element().child("waves").children("wave").begin(),
                                           doc.document_element().child("waves").children("wave").end()));
        if (waves > best.second) {
            best = {level, waves};
        }
    }
    return best;
}

class Layout : public BattleScreen {
protected:
    void TearDown() override {
        BattleScreen::TearDown();
        mlSinglton<Language>::shared().set("en");
    }
    static std::string text(const std::string& key) { return mlSinglton<Language>::shared().string(key); }
};

const char* const kLanguages[] = {"en", "ru"};

TEST_F(Layout, TheCounterBarHoldsItsCountersAndNothingLiesOnIt) {
    const auto [level, waves] = mostWaves();
    ASSERT_GE(waves, 10) << "a two-digit wave count";
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        mlSinglton<Language>::shared().set(language);
        start(level);
        ScoresNode* hud = scene()->getScoresNode();
        ASSERT_NE(hud, nullptr);
        ScoreCounter& scores = mlSinglton<ScoreCounter>::shared();
        scores.setMoney(kMoneyBattle, 99999, false);
        scores.setMoney(kMoneyHealth, 99, false);
        scores.setMoney(kMoneyCrystals, 999, false);
        hud->updateScores();
        // The last wave: the widest the counter gets.
        hud->getWaveLabel()->setString(text("Wave") + " " + std::to_string(waves) + "/" +
                                       std::to_string(waves));
        step(static_cast<int>(0.5f / kDt));  // the crystal counter has popped up

        const Box bar = boxOf(hud);
        // The plate's amber rim runs 6 in from the picture's sides and 8 from its top and bottom.
        const Box plate = bar.inset(6, 8);
        std::vector<Part> counters = {
            {"heart", boxOf(hud->getHeartIcon())},     {"health", boxOf(hud->getHealthLabel())},
            {"coin", boxOf(hud->getMoneyIcon())},      {"money", boxOf(hud->getMoneyLabel())},
            {"wave arrow", boxOf(hud->getWaveIcon())}, {"wave", boxOf(hud->getWaveLabel())},
        };
        for (const Part& part : counters) {
            EXPECT_TRUE(part.box.inside(plate)) << part.what << " " << part.box << " outside " << plate;
        }
        expectApart(counters);

        // Under the bar: the crystal counter and its cartridges clear its body.
        const Box body = bar.inset(2, 4);
        const Part below[] = {{"cartridges", boxOfChildren(hud->getCartridgeIcon())},
                              {"crystals", boxOf(hud->getCrystalLabel())}};
        for (const Part& part : below) {
            EXPECT_FALSE(part.box.overlaps(body)) << part.what << " " << part.box << " on the bar " << body;
        }
        EXPECT_FALSE(below[0].box.overlaps(below[1].box));

        // The HUD buttons in the strip keep clear of each other and of the panel.
        std::vector<Part> strip = {{"settings", boxOf(scene()->getButtonSettings())},
                                   {"pause", boxOf(scene()->getButtonPause())},
                                   {"rate", boxOf(scene()->getButtonRateFast())}};
        for (size_t i = 0; i < 2; ++i) {
            const std::string& kind = panel()->getSlotTowers()[i];
            strip.push_back({"build " + kind, boxOf(panel()->getTowerButton(kind))});
        }
        expectApart(strip);
        eng::Engine::shared().shutdown();
    }
}

// Every route of every shipped level with every kind of creep its type shows:
// the announced icons never cover the counter bar or the crystal counter under it.
TEST_F(Layout, WaveIconsKeepOffTheCounterBar) {
    const std::vector<std::string> everyKind = {"infantry", "tank", "car", "plane"};
    for (int level = 0; level < shippedLevels(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        start(level);
        ScoresNode* hud = scene()->getScoresNode();
        const Part counters[] = {{"bar", boxOf(hud)},
                                 {"cartridges", boxOfChildren(hud->getCartridgeIcon())},
                                 {"crystals", boxOf(hud->getCrystalLabel())}};
        size_t shown = 0;
        for (const TripleRoute& route : board()->getCreepsRoutes()) {
            scene()->createIconForWave(route.main, route.type, everyKind);
            for (eng::Node* child : scene()->getInterfaceNode()->getChildren()) {
                if (child->getTag() == 515) {
                    ++shown;
                    for (const Part& counter : counters) {
                        EXPECT_FALSE(boxOf(child).overlaps(counter.box))
                            << boxOf(child) << " on the " << counter.what << " " << counter.box;
                    }
                    EXPECT_TRUE(boxOf(child).inside(Box{0, 0, 1024, 768})) << "icons stay on the field";
                }
            }
            scene()->removeIconsForWave();
        }
        EXPECT_GT(shown, 0u);
        eng::Engine::shared().shutdown();
    }
}

TEST_F(Layout, TheBuildPanelKeepsPricesOnTheirStripsAndTitlesInTheStrip) {
    // The longest island name of each language, on its island's first level.
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        mlSinglton<Language>::shared().set(language);
        int island = 0;
        for (int i = 1; i < shippedLevels() / 9; ++i) {
            if (text("Island" + std::to_string(i)).size() > text("Island" + std::to_string(island)).size()) {
                island = i;
            }
        }
        start(island * 9 + 8);
        std::vector<Part> buttons;
        for (size_t i = 0; i < panel()->getSlotTowers().size(); ++i) {
            const std::string& kind = panel()->getSlotTowers()[i];
            for (const std::string& key : {kind, kind + "_un"}) {
                eng::MenuItem* button = panel()->getTowerButton(key);
                ASSERT_NE(button, nullptr) << key;
                // The price strip of the button's picture: 12 in from the sides, 8 to 34 from the bottom.
                const Box face = boxOf(button);
                const Box priceStrip{face.x0 + 12, face.y0 + 8, face.x1 - 12, face.y0 + 34};
                // A label's box is a whole line high; its digits are centred on it.
                const Box price = boxOf(panel()->getCostLabel(key));
                const float middle = (price.y0 + price.y1) / 2;
                EXPECT_TRUE(price.x0 >= priceStrip.x0 && price.x1 <= priceStrip.x1 &&
                            middle > priceStrip.y0 + 8 && middle < priceStrip.y1 - 8)
                    << key << " price " << price << " outside " << priceStrip;
            }
            buttons.push_back({"build " + kind, boxOf(panel()->getTowerButton(kind))});
        }
        expectApart(buttons);

        // The titles under the panel: inside the strip, apart from each other and the last row.
        std::vector<Part> titles;
        for (eng::Node* child : scene()->getInterfaceNode()->getChildren()) {
            if (auto* label = dynamic_cast<eng::Label*>(child); label && child->getLocalZOrder() == 99) {
                titles.push_back({label->getString(), boxOf(label)});
                EXPECT_TRUE(boxOf(label).inside(Box{1024, 0, 1366, 768}))
                    << label->getString() << " " << boxOf(label);
            }
        }
        ASSERT_EQ(titles.size(), 2u);
        for (size_t i = 4; i < 6; ++i) {
            titles.push_back(buttons[i]);
        }
        expectApart(titles);
        eng::Engine::shared().shutdown();
    }
}

// The results card, won (two stars: "Close" and "Restart") and lost, in both
// languages with the largest numbers a level can give, over many tilts.
TEST_F(Layout, TheResultsCardKeepsItsRowsApart) {
    struct Outcome {
        const char* what;
        int healthLeft;
        int stars;
    };
    for (const char* language : kLanguages) {
        for (const Outcome& outcome : {Outcome{"won", 19, 2}, Outcome{"lost", 0, 0}}) {
            SCOPED_TRACE(std::string(language) + " " + outcome.what);
            mlSinglton<Language>::shared().set(language);
            start(1);
            for (long seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE("seed " + std::to_string(seed));
                srand48(seed);
                StatisticsWindow::InitParams params;
                params.crystals = 99;
                params.moneyEarned = 99999;
                params.moneySpent = 99999;
                params.healthLeft = outcome.healthLeft;
                params.healthTotal = 20;
                params.stars = outcome.stars;
                params.bestTower = "firegun";
                params.frame.size = eng::Size(1366, 768);
                StatisticsWindow* card = StatisticsWindow::create(&params, scene(), 2.f);
                ASSERT_NE(card, nullptr);
                card->setPosition(eng::Point(512, 384));
                scene()->getInterfaceNode()->addChild(card, 9999);
                card->appearance(nullptr);
                step(static_cast<int>(4.5f / kDt));  // filled in, every part at its full size

                eng::Node* bg = card->getBG();
                std::vector<Part> right = {
                    {"title", boxOf(card->getTitle(), bg)},
                    {"crystal row", boxOfChildren(card->getCrystalRow(), bg)},
                    {"health row", boxOfChildren(card->getHealthRow(), bg)},
                    {"money", boxOfChildren(card->getMoneyBox(), bg)},
                };
                if (!card->getStars()->getChildren().empty()) {
                    right.push_back({"stars", boxOfChildren(card->getStars(), bg)});
                }
                // Texts and pictures stay on the card; its buttons straddle its lower edge.
                const Box cardBox = boxOf(bg, bg);
                for (const Part& part : right) {
                    EXPECT_TRUE(part.box.inside(cardBox))
                        << part.what << " " << part.box << " off the card " << cardBox;
                }
                // Pictures and texts that must stay apart, as drawn (each turned by its own tilt).
                std::vector<Shape> all = {
                    shapeOf("title", card->getTitle(), bg),
                    shapeOf("crystal row", card->getCrystalRow(), bg),
                    shapeOf("health row", card->getHealthRow(), bg),
                    shapeOf("money", card->getMoneyBox(), bg),
                    shapeOf("stars", card->getStars(), bg),
                    shapeOf("close", card->getCloseButton(), bg),
                    shapeOf("restart", card->getRestartButton(), bg),
                };
                // The photo and the tower's frame are pinned on the card like prints
                // and may lie over each other, but not over the texts or the buttons.
                for (const Shape& print :
                     {shapeOf("photo", card->getPhoto(), bg), shapeOf("tower", card->getTowerIcon(), bg)}) {
                    for (const Shape& other : all) {
                        expectApart(std::vector<Shape>{other, print});
                    }
                }
                expectApart(all);
                card->removeFromParent();
            }
            eng::Engine::shared().shutdown();
        }
    }
}

}  // namespace
