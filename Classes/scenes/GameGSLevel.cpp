// The battle screen's part of loading a level: the ground picture, the
// decorations and trees, the titles and the tap-to-continue label.

#include "scenes/GameGS.h"

#include <cctype>
#include <pugixml.hpp>

#include "resources.h"
#include "scenes/GameGSShared.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "support/Assert.h"

using namespace battlescreen;

// ---------------------------------------------------------------------------
// Level

void GameGS::loadLevel(int index, const pugi::xml_node& root) {
    if (m_bg) {
        // Map pictures are numbered from 1, so index 0 loads map1.jpg. The ground is painted into
        // m_bg rather than added as a node, which lets explosion spots and old debris be painted
        // over it later.
        if (eng::Sprite* ground = findSprite("images/maps/map" + intToStr(index + 1) + ".jpg")) {
            ground->setAnchorPoint(eng::Point(0, 0));
            m_bg->beginWithClear(1, 1, 1, 1);
            m_bg->drawNode(ground);
            m_bg->end();
        }
    }
    for (pugi::xml_node element = root.child("decorations").first_child(); element;
         element = element.next_sibling()) {
        // Comments and text between the elements are nodes too and must not be taken for
        // decorations.
        if (element.type() != pugi::node_element) {
            continue;
        }
        // Has to be null on each pass, since createDecorFromXmlNode() asserts it.
        eng::Node* node = nullptr;
        std::string name;
        int z = 0;
        createDecorFromXmlNode(element, &node, &name, &z);
        if (node) {
            if (z == kZOrderTrees) {
                z = kZOrderTrees + treeCounter++;
            }
            addObject(node, z);
        }
    }

    updateScoresCounter();
    updateWaveCounter();
    setTouchEnabled(true);
    // The level waits in this state until startGame() enables it.
    setEnabled(false);
    // The tag test keeps a second label from being added when one is already there.
    if (m_interfaceNode && !m_interfaceNode->getChildByTag(kTagTapToContinue)) {
        if (eng::Label* label = createLabel(kFontArialBig, text(kTextTapToContinue))) {
            label->setPosition(eng::Point(512, 384) * DesignScale);
            label->runAction(pulse(1.2f));
            m_interfaceNode->addChild(label, kZOrderTapToContinue, kTagTapToContinue);
        }
    }

    // The list is kept as well as handed to the build panel, so getExcludedTowers() can report it.
    split(m_excludedTowers, root.attribute("exclude").as_string(""));
    if (m_menuCreateTower) {
        m_menuCreateTower->setExcludedTowers(m_excludedTowers);
    }

    if (m_interfaceNode) {
        // The island text is chosen by a number from 0, while the location is shown from 1. With 5
        // levels to an island, index 7 would give island 1 and location 3.
        if (eng::Label* island =
                createLabel(kFontButtons, text(kTextIsland + intToStr(index / kLevelsOnIsland)))) {
            island->setPosition(eng::Point(1195, 100) * DesignScale);
            m_interfaceNode->addChild(island, kZOrderTitles);
        }
        if (eng::Label* location =
                createLabel(kFontArial, text(kTextLocation) + ": " + intToStr(index % kLevelsOnIsland + 1))) {
            location->setPosition(eng::Point(1195, 65) * DesignScale);
            m_interfaceNode->addChild(location, kZOrderTitles);
        }
    }
    // On the first level the tower info panel has its sell button disabled.
    if (index == 0 && m_menuInfoTower) {
        m_menuInfoTower->disabelSellButton(true);
    }
}

void GameGS::createDecorFromXmlNode(const pugi::xml_node& element, eng::Node** outNode, std::string* outName,
                                    int* outZ) {
    // The caller must pass a place for the node, and it must hold null; the name and z-order may
    // be left out by passing null.
    ML_ASSERT_MODULE(kModule, outNode && !*outNode);
    const std::string element_name = element.name();
    size_t digits = 0;
    // Splits the element name at its first digit: tree12 gives tree and 12, while a name without
    // digits gets number 0. The cast is needed because isdigit() is undefined for negative char
    // values.
    while (digits < element_name.size() && !std::isdigit(static_cast<unsigned char>(element_name[digits]))) {
        ++digits;
    }
    std::string name = element_name.substr(0, digits);
    int number = digits < element_name.size() ? strToInt(element_name.substr(digits)) : 0;

    eng::Point position(element.attribute("x").as_float(0.f) * DesignScale,
                        element.attribute("y").as_float(0.f) * DesignScale);
    int z = element.attribute("z").as_int(0);
    eng::Node* node = nullptr;
    if (name == "tree") {
        node = createTree(number);
        z = kZOrderTrees;
    } else {
        // The number does not choose the picture here: stone1 and stone2 would both use stone.png.
        // It only tells the names apart.
        node = findSprite(kPlistCreep + name + ".png");
        z = kZOrderDecoration;
    }
    if (node) {
        node->setPosition(position);
        // The number is always put back, so a plain bush is reported as bush0.
        name += intToStr(number);
    }
    *outNode = node;
    if (outName) {
        *outName = name;
    }
    if (outZ) {
        *outZ = z;
    }
}

eng::Node* GameGS::createTree(int index) {
    eng::Node* group = eng::Node::create();
    // A placeholder: createDecorFromXmlNode() moves the group to the place given in the level
    // file.
    group->setPosition(eng::Point(200, 200));
    const std::string frame = kPlistCreep + "tree" + intToStr(index) + ".png";
    // Three or four sprites of the same frame make one tree. When the frame is missing the group
    // comes back empty, not null.
    const int count = 3 + static_cast<int>(mlRandom() % 2);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* sprite = findSprite(frame);
        if (!sprite) {
            continue;
        }
        const float x = static_cast<float>(mlRandom() % 41 - 20) * DesignScale;
        const float y = static_cast<float>(mlRandom() % 41 - 20) * DesignScale;
        sprite->setPosition(eng::Point(x, y));
        // Each sprite sways at its own pace around 7 seconds one way; a random value of 0.5 gives
        // exactly 7. The second move is the reverse of the first, so the endless loop does not
        // drift.
        const float d = 7.f + (2.f * mlRandomFloat() - 1.f) * 3.5f;
        const float dx = static_cast<float>(mlRandom() % 7) - 3.5f;
        const float dy = static_cast<float>(mlRandom() % 7) - 3.5f;
        // The sway is looks only: nothing reads where a tree stands.
        sprite->runAction(
            eng::RepeatForever::create(eng::Sequence::create(eng::MoveBy::create(d, eng::Point(dx, dy)),
                                                             eng::MoveBy::create(d, eng::Point(-dx, -dy))))
                ->setDecoration(true));
        group->addChild(sprite);
    }
    return group;
}
