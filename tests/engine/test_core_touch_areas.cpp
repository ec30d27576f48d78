// Thumb-sized touch areas: how far each button's area reaches around its picture,
// and which item a touch reaches.
#include "core_env.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TouchAreas.h"

using namespace core_test;
using namespace eng;

namespace {

constexpr float F = TouchAreas::kDefaultFingerSize;

// A touch receiver behind the menus that notes what reaches it.
class Field : public Layer {
public:
    static Field* create(Journal* journal) {
        auto* f = new Field();
        f->m_journal = journal;
        if (!createInitialized(f))
            return nullptr;
        f->setTouchMode(TouchMode::AllAtOnce);
        f->setTouchEnabled(true);
        return f;
    }
    void onTouchesEnded(const std::vector<Touch*>&) override { m_journal->push_back("field"); }

private:
    Journal* m_journal = nullptr;
};

class TouchAreaTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        runScene(Scene::create());
        root = engine().getRunningScene();
        field = Field::create(&journal);
        root->addChild(field);
    }
    Menu* addMenu(int z = 1) {
        Menu* menu = Menu::create();
        field->addChild(menu, z);
        return menu;
    }
    // An item of that size centred on the point; a tap on it notes its name.
    MenuItem* addItem(Menu* menu, const std::string& name, Vec2 centre, Size size) {
        MenuItem* item = MenuItem::create([this, name](MenuItem*) { journal.push_back(name); });
        item->setContentSize(size);
        item->setPosition(centre);
        menu->addChild(item);
        return item;
    }
    Rect areaOf(const MenuItem* item) {
        for (const TouchArea& a : TouchAreas::compute(root))
            if (a.item == item)
                return a.area;
        ADD_FAILURE() << "no touch area for the item";
        return Rect();
    }
    std::string tapAt(Vec2 at) {
        journal.clear();
        engine().queueTouch(TouchPhase::Began, 1, at);
        engine().queueTouch(TouchPhase::Ended, 1, at);
        step();
        return journal.empty() ? "nothing" : journal.front();
    }
    Scene* root = nullptr;
    Field* field = nullptr;
};

void expectRect(const Rect& r, float minX, float minY, float maxX, float maxY) {
    EXPECT_FLOAT_EQ(r.getMinX(), minX);
    EXPECT_FLOAT_EQ(r.getMinY(), minY);
    EXPECT_FLOAT_EQ(r.getMaxX(), maxX);
    EXPECT_FLOAT_EQ(r.getMaxY(), maxY);
}

}  // namespace

// How far an area reaches, by what stands around the button.
TEST_F(TouchAreaTest, AreaGrowsToTheFingerAndStopsAtNeighboursAndPictures) {
    // A lone small button: the full square centred on it.
    Menu* menu = addMenu();
    MenuItem* lone = addItem(menu, "lone", {200, 600}, {40, 30});
    expectRect(areaOf(lone), 200 - F / 2, 600 - F / 2, 200 + F / 2, 600 + F / 2);

    // Wider than a finger: the picture's width, the finger's height.
    MenuItem* wide = addItem(menu, "wide", {700, 600}, {160, 40});
    expectRect(areaOf(wide), 620, 600 - F / 2, 780, 600 + F / 2);

    // Two neighbours of one menu, 20 units apart: they share the gap at its middle.
    MenuItem* a = addItem(menu, "a", {200, 200}, {40, 40});
    MenuItem* b = addItem(menu, "b", {260, 200}, {40, 40});
    expectRect(areaOf(a), 200 - F / 2, 200 - F / 2, 230, 200 + F / 2);
    expectRect(areaOf(b), 230, 200 - F / 2, 260 + F / 2, 200 + F / 2);

    // Diagonal neighbours split along the wider gap (here the vertical one).
    MenuItem* c = addItem(menu, "c", {500, 200}, {40, 40});
    MenuItem* d = addItem(menu, "d", {530, 260}, {40, 40});
    EXPECT_FLOAT_EQ(areaOf(c).getMaxY(), 230);
    EXPECT_FLOAT_EQ(areaOf(d).getMinY(), 230);
    EXPECT_FLOAT_EQ(areaOf(c).getMaxX(), 500 + F / 2);

    // Another menu's picture 10 units away: the area stops at its edge, the
    // other picture's own area (a growing menu) stops at this one's picture.
    Menu* other = addMenu();
    MenuItem* e = addItem(menu, "e", {1000, 400}, {40, 40});
    MenuItem* f = addItem(other, "f", {1050, 400}, {40, 40});
    EXPECT_FLOAT_EQ(areaOf(e).getMaxX(), 1030);
    EXPECT_FLOAT_EQ(areaOf(f).getMinX(), 1020);

    // A menu that keeps its pictures, and what it still stops.
    Menu* ring = addMenu();
    ring->setGrowsTouchAreas(false);
    MenuItem* g = addItem(ring, "g", {1000, 650}, {40, 40});
    MenuItem* h = addItem(menu, "h", {1000, 595}, {40, 40});
    expectRect(areaOf(g), 980, 630, 1020, 670);
    EXPECT_FLOAT_EQ(areaOf(h).getMaxY(), 630);

    // Scales count: a button drawn at half size reaches the same square.
    MenuItem* scaled = addItem(menu, "scaled", {200, 400}, {80, 80});
    scaled->setScale(0.5f);
    expectRect(TouchAreas::worldPicture(scaled), 180, 380, 220, 420);
    expectRect(areaOf(scaled), 200 - F / 2, 400 - F / 2, 200 + F / 2, 400 + F / 2);

    // Hidden items and hidden menus take no part.
    MenuItem* hidden = addItem(menu, "hidden", {232, 600}, {40, 30});
    hidden->setVisible(false);
    expectRect(areaOf(lone), 200 - F / 2, 600 - F / 2, 200 + F / 2, 600 + F / 2);
    other->setVisible(false);
    EXPECT_FLOAT_EQ(areaOf(e).getMaxX(), 1000 + F / 2);
}

// Which item a touch reaches: pictures first, then grown areas, then the field.
TEST_F(TouchAreaTest, TouchesReachPicturesFirstThenGrownAreas) {
    Menu* back = addMenu(1);
    Menu* front = addMenu(2);
    MenuItem* panel = addItem(back, "panel", {600, 400}, {200, 100});  // 500..700 x 350..450
    MenuItem* small = addItem(front, "small", {480, 400}, {30, 30});   // overlaps nothing
    MenuItem* gone = addItem(front, "off", {300, 400}, {30, 30});
    gone->setEnabled(false);
    MenuItem* keeper = addItem(front, "keeper", {800, 600}, {30, 30});
    (void)panel;
    (void)small;
    (void)keeper;

    struct Case {
        const char* what;
        Vec2 at;
        const char* reaches;
    };
    const Case cases[] = {
        {"small's picture", {480, 400}, "small"},
        {"small's grown area, left", {445, 400}, "small"},
        {"small's grown area, up", {480, 440}, "small"},
        {"the panel's picture, inside small's square", {505, 400}, "panel"},
        {"beyond small's square", {430, 400}, "field"},
        {"a disabled button's picture: the field, as before", {300, 400}, "field"},
        {"around a disabled button", {330, 400}, "field"},
        {"the keeper's grown area", {830, 630}, "keeper"},
        {"off everything", {100, 100}, "field"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tapAt(c.at), c.reaches) << c.what;

    // A menu that keeps its pictures only.
    front->setGrowsTouchAreas(false);
    EXPECT_EQ(tapAt({445, 400}), "field");
    EXPECT_EQ(tapAt({480, 400}), "small");
}

// A press that slides inside the grown area stays on its button; off it, not.
TEST_F(TouchAreaTest, PressSlidesWithinTheGrownArea) {
    Menu* menu = addMenu();
    MenuItem* item = addItem(menu, "item", {400, 400}, {30, 30});
    engine().queueTouch(TouchPhase::Began, 1, {400, 400});
    step();
    engine().queueTouch(TouchPhase::Moved, 1, {435, 400});
    step();
    EXPECT_TRUE(item->isSelected());
    engine().queueTouch(TouchPhase::Moved, 1, {460, 400});
    step();
    EXPECT_FALSE(item->isSelected());
    engine().queueTouch(TouchPhase::Moved, 1, {420, 430});
    engine().queueTouch(TouchPhase::Ended, 1, {420, 430});
    step();
    EXPECT_EQ(journal, (Journal{"item"}));
}
