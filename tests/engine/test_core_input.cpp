// Touch and key dispatch, and menus.
#include "core_env.h"
#include "engine/base/Log.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/FileService.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemImage.h"

using namespace core_test;
using namespace eng;

namespace {

// A layer that records what its touch handlers receive.
class TouchLog : public Layer {
public:
    // Fills in the journal, claim flag and name before initialisation, so a handler can write a
    // complete entry from its first call. A failed initialisation gives nullptr. The touch mode is
    // chosen before touches are switched on, and the claim flag only matters to onTouchBegan,
    // which hands it back as its answer.
    static TouchLog* create(Journal* journal, const std::string& name, TouchMode mode, bool claims = true) {
        auto* l = new TouchLog();
        l->m_journal = journal;
        l->m_claims = claims;
        l->setName(name);
        if (!createInitialized(l))
            return nullptr;
        l->setTouchMode(mode);
        l->setTouchEnabled(true);
        return l;
    }
    bool onTouchBegan(Touch* t) override {
        note("began", t);
        return m_claims;
    }
    void onTouchMoved(Touch* t) override { note("moved", t); }
    void onTouchEnded(Touch* t) override { note("ended", t); }
    void onTouchCancelled(Touch* t) override { note("cancelled", t); }
    void onTouchesBegan(const std::vector<Touch*>& ts) override { noteAll("began", ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts) override { noteAll("moved", ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { noteAll("ended", ts); }
    void onTouchesCancelled(const std::vector<Touch*>& ts) override { noteAll("cancelled", ts); }
    void onKeyReleased(int key) override { m_journal->push_back(getName() + ":key" + std::to_string(key)); }

    // Held by value, so a test can still inspect a touch after the step that delivered it, without
    // relying on the pointers passed to the handler.
    std::vector<Touch> lastTouches;  // copies of the last multi-touch list

private:
    void note(const std::string& what, Touch* t) {
        m_journal->push_back(getName() + ":" + what + std::to_string(t->getId()));
    }
    // Writes one journal entry for a whole batch, where note writes one per touch. Ids are joined
    // without a separator, so touches 3 and 7 give "[37]"; ids in these tests stay at one digit to
    // keep that readable. The stored copies are replaced on each call, not accumulated.
    void noteAll(const std::string& what, const std::vector<Touch*>& ts) {
        std::string ids;
        lastTouches.clear();
        for (Touch* t : ts) {
            ids += std::to_string(t->getId());
            lastTouches.push_back(*t);
        }
        m_journal->push_back(getName() + ":" + what + "[" + ids + "]");
    }
    // Borrowed from the test, never freed here, so it has to outlive the layer.
    Journal* m_journal = nullptr;
    bool m_claims = true;
};

// An item that counts the virtual calls the menu makes.
class CountingItem : public MenuItemSprite {
public:
    // Builds the item from two plain nodes of the given size, so menu tests need no picture files.
    // There is no disabled image. The item is autoreleased only once it has initialised; it then
    // has to be added to a parent to stay alive.
    static CountingItem* create(const Size& size, Callback callback = nullptr) {
        auto* item = new CountingItem();
        Node* normal = Node::create();
        normal->setContentSize(size);
        Node* pressed = Node::create();
        pressed->setContentSize(size);
        if (!item->initWithNormalSprite(normal, pressed, nullptr, std::move(callback)))
            return nullptr;
        item->autorelease();
        return item;
    }
    // Counts the call first, then lets the base class change the state and the shown image, which
    // the tests also check. The counter therefore records calls, not actual changes of state.
    void selected() override {
        ++selects;
        MenuItemSprite::selected();
    }
    void unselected() override {
        ++unselects;
        MenuItemSprite::unselected();
    }
    void setEnabled(bool enabled) override {
        ++enableCalls;
        MenuItemSprite::setEnabled(enabled);
    }
    int selects = 0, unselects = 0, enableCalls = 0;
};

// A pack that highlights under the finger but leaves the touch to its parent.
class Pack : public Menu {
public:
    static Pack* create() { return createInitialized(new Pack()); }
    // The menu's own answer is dropped on purpose: its side effects, selecting the item and
    // tracking the touch, remain, while the false result leaves the touch free for a listener
    // further back. The pack then gets no later phases by itself, so somebody has to relay them.
    bool onTouchBegan(Touch* t) override {
        Menu::onTouchBegan(t);
        return false;
    }
};

class InputTest : public CoreTest {
protected:
    // The base set-up has to come first, since the scene is started on the engine. Every test then
    // begins with an empty running scene, reached through root.
    void SetUp() override {
        CoreTest::SetUp();
        runScene(Scene::create());
        root = engine().getRunningScene();
    }
    // Sends one phase in a frame of its own, so a press, move and release made with this helper
    // span three steps.
    void touch(TouchPhase phase, unsigned id, Vec2 at) {
        engine().queueTouch(phase, id, at);
        step();
    }
    // Queues the press and the release together, so both are handled in order within a single
    // step.
    void tap(Vec2 at, unsigned id = 1) {
        engine().queueTouch(TouchPhase::Began, id, at);
        engine().queueTouch(TouchPhase::Ended, id, at);
        step();
    }
    // The callback keeps the pointer to fired, so that vector must live as long as the item can be
    // tapped. Each entry is the name plus the sender's tag, which shows that the right item was
    // passed. The tag is worked out before the item is added: with nothing fired yet, the first
    // item gets 0 and the second 10, giving entries such as "b:10".
    CountingItem* addItem(Menu* menu, Vec2 centre, std::vector<std::string>* fired, const std::string& name) {
        CountingItem* item = CountingItem::create({100, 50}, [fired, name](MenuItem* sender) {
            fired->push_back(name + ":" + std::to_string(sender->getTag()));
        });
        item->setPosition(centre);
        menu->addChild(item, 0,
                       static_cast<int>(fired->size()) + 10 * static_cast<int>(menu->getChildrenCount()));
        return item;
    }
    Scene* root = nullptr;
};

}  // namespace

// Checks that touches travel in the reverse of the drawing order, including children drawn beneath
// their own parent because of a negative z.
TEST_F(InputTest, FrontMostListenerHearsFirst) {
    // Draw order: back, [parent's under-child (z -1), parent, parent's over-child], front.
    TouchLog* back = TouchLog::create(&journal, "back", TouchMode::OneByOne, false);
    TouchLog* parent = TouchLog::create(&journal, "parent", TouchMode::OneByOne, false);
    TouchLog* under = TouchLog::create(&journal, "under", TouchMode::OneByOne, false);
    TouchLog* over = TouchLog::create(&journal, "over", TouchMode::OneByOne, false);
    TouchLog* front = TouchLog::create(&journal, "front", TouchMode::OneByOne, false);
    root->addChild(back, 0);
    root->addChild(parent, 1);
    parent->addChild(under, -1);
    parent->addChild(over, 0);
    root->addChild(front, 1);  // same z as parent, added later: in front
    // No layer claims this touch, so it passes through all five and the journal shows the full
    // order.
    touch(TouchPhase::Began, 1, {10, 10});
    EXPECT_EQ(journal,
              (Journal{"front:began1", "over:began1", "parent:began1", "under:began1", "back:began1"}));

    // The first that claims and swallows ends the walk.
    journal.clear();
    TouchLog* claimer = TouchLog::create(&journal, "claimer", TouchMode::OneByOne, true);
    // Same z as over but added later, so it is drawn above over and hears the touch before it.
    // Only front is still ahead; it declines, and so is sent neither the move nor the end.
    parent->addChild(claimer, 0);
    touch(TouchPhase::Began, 2, {10, 10});
    touch(TouchPhase::Moved, 2, {12, 10});
    touch(TouchPhase::Ended, 2, {12, 10});
    EXPECT_EQ(journal, (Journal{"front:began2", "claimer:began2", "claimer:moved2", "claimer:ended2"}));
}

TEST_F(InputTest, MultiTouchRecordsCarryStartLocationAndDelta) {
    TouchLog* field = TouchLog::create(&journal, "field", TouchMode::AllAtOnce);
    root->addChild(field);
    // Both touches go in as one batch, so the field gets a single call listing both, not two
    // calls.
    engine().queueTouches(TouchPhase::Began, {{3, {10, 10}}, {7, {100, 100}}});
    step();
    EXPECT_EQ(journal.back(), "field:began[37]");
    // Only finger 7 moves, so the list holds one touch even though finger 3 is still down. The
    // delta is (110 - 100, 95 - 100) = (10, -5).
    touch(TouchPhase::Moved, 7, {110, 95});
    ASSERT_EQ(field->lastTouches.size(), 1u);
    const Touch& t = field->lastTouches[0];
    EXPECT_EQ(t.getId(), 7u);
    EXPECT_EQ(t.getStartLocation(), Vec2(100, 100));
    EXPECT_EQ(t.getLocation(), Vec2(110, 95));
    EXPECT_EQ(t.getDelta(), Vec2(10, -5));
    // The delta is measured from the previous position, 111 - 110 = 1, while the start location
    // stays at the first press.
    touch(TouchPhase::Moved, 7, {111, 95});
    EXPECT_EQ(field->lastTouches[0].getDelta(), Vec2(1, 0));
    EXPECT_EQ(field->lastTouches[0].getStartLocation(), Vec2(100, 100));
    // One finger is cancelled and the other ended, to show that either way of finishing removes
    // the touch from the active count.
    touch(TouchPhase::Cancelled, 3, {10, 10});
    touch(TouchPhase::Ended, 7, {111, 95});
    EXPECT_EQ(journal, (Journal{"field:began[37]", "field:moved[7]", "field:moved[7]", "field:cancelled[3]",
                                "field:ended[7]"}));
    EXPECT_EQ(engine().getInputDispatcher().getActiveTouchCount(), 0u);
    // Input is held until the frame's input step.
    engine().queueTouch(TouchPhase::Began, 9, {1, 1});
    // No step has run since the press was queued, so the journal still has its five entries.
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(InputTest, MenuItemsSwallowTouchesTheFieldGetsTheRest) {
    TouchLog* field = TouchLog::create(&journal, "field", TouchMode::AllAtOnce);
    root->addChild(field);
    Menu* hud = Menu::create();
    // As a child of the field the menu is drawn over it, and so is offered each touch first.
    field->addChild(hud, 9);
    std::vector<std::string> fired;
    CountingItem* pause = addItem(hud, {100, 700}, &fired, "pause");

    tap({100, 700});
    EXPECT_EQ(fired, (std::vector<std::string>{"pause:" + std::to_string(pause->getTag())}));
    EXPECT_TRUE(journal.empty());  // the field never heard of it

    tap({600, 300});  // off every item: not claimed, the field gets it
    EXPECT_EQ(journal, (Journal{"field:began[1]", "field:ended[1]"}));
    EXPECT_EQ(fired.size(), 1u);

    // Two fingers at once: one on the item, one on the field.
    journal.clear();
    // The batch is split between listeners: the menu swallows finger 1, and the field's list then
    // contains finger 2 alone.
    engine().queueTouches(TouchPhase::Began, {{1, {100, 700}}, {2, {600, 300}}});
    engine().queueTouches(TouchPhase::Ended, {{1, {100, 700}}, {2, {600, 300}}});
    step();
    EXPECT_EQ(journal, (Journal{"field:began[2]", "field:ended[2]"}));
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(InputTest, MenuTracksPressMoveEndAndCancel) {
    Menu* menu = Menu::create();
    root->addChild(menu);
    std::vector<std::string> fired;
    CountingItem* a = addItem(menu, {100, 100}, &fired, "a");
    CountingItem* b = addItem(menu, {300, 100}, &fired, "b");
    EXPECT_EQ(a->enableCalls, 0);  // started enabled without the virtual setter
    EXPECT_TRUE(a->isEnabled());

    touch(TouchPhase::Began, 1, {100, 100});
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getSelectedImage());
    // The items are 100 wide and centred at x 100 and 300, so they cover 50 to 150 and 250 to 350;
    // x 200 falls in the gap between them.
    touch(TouchPhase::Moved, 1, {200, 100});  // off a, onto nothing
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getNormalImage());
    touch(TouchPhase::Moved, 1, {300, 110});  // onto b
    EXPECT_TRUE(b->isSelected());
    // The item under the finger at release fires, not the one first pressed: the touch began on a,
    // yet only b's callback runs.
    touch(TouchPhase::Ended, 1, {300, 110});
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(fired, (std::vector<std::string>{"b:" + std::to_string(b->getTag())}));
    EXPECT_EQ(a->selects, 1);
    EXPECT_EQ(a->unselects, 1);

    touch(TouchPhase::Began, 2, {100, 100});
    // Cancelling clears the highlight as a release would, but the callback is not run, so the
    // count stays at one.
    touch(TouchPhase::Cancelled, 2, {100, 100});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(fired.size(), 1u);

    // A press that leaves the item and ends elsewhere fires nothing.
    touch(TouchPhase::Began, 3, {100, 100});
    touch(TouchPhase::Moved, 3, {700, 700});
    touch(TouchPhase::Ended, 3, {700, 700});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(InputTest, HiddenDisabledAndFrozenMenusTakeNoTouches) {
    TouchLog* field = TouchLog::create(&journal, "field", TouchMode::AllAtOnce);
    root->addChild(field);
    Menu* menu = Menu::create();
    field->addChild(menu);
    std::vector<std::string> fired;
    // A hidden item stacked under a visible one at the same spot.
    CountingItem* buy = addItem(menu, {100, 100}, &fired, "buy");
    CountingItem* unavailable = addItem(menu, {100, 100}, &fired, "unavailable");
    // It shares its position with buy, so if hidden items could be hit it might take the tap in
    // buy's place.
    unavailable->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(fired, (std::vector<std::string>{"buy:" + std::to_string(buy->getTag())}));

    // Each of the next four taps is blocked by one cause alone: a disabled item, a disabled menu,
    // a hidden menu, then an exited menu. The previous cause is undone before the next is set, so
    // no check can pass because of a leftover state.
    buy->setEnabled(false);
    tap({100, 100});
    menu->setEnabled(true);
    buy->setEnabled(true);
    menu->setEnabled(false);
    tap({100, 100});
    menu->setEnabled(true);
    menu->setVisible(false);
    tap({100, 100});
    menu->setVisible(true);
    menu->onExit();  // frozen by hand: its listener pauses
    tap({100, 100});
    EXPECT_EQ(fired.size(), 1u);
    // Each tap that gets through leaves a began and an ended entry, so four taps make eight.
    EXPECT_EQ(journal.size(), 8u);  // four taps went through to the field
    // Balances the onExit above, and the tap that follows proves the listener works again.
    menu->onEnter();
    tap({100, 100});
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(InputTest, PacksHighlightWithoutClaimingAndTheParentRelays) {
    // The map claims every touch; each pack only highlights on touch-down.
    class MapLayer : public Layer {
    public:
        // Claiming is what entitles the map to the move, end and cancel phases, which it passes on
        // to its packs.
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* t) override {
            for (Pack* p : packs)
                p->onTouchMoved(t);
        }
        void onTouchEnded(Touch* t) override {
            for (Pack* p : packs)
                p->onTouchEnded(t);
        }
        void onTouchCancelled(Touch* t) override {
            for (Pack* p : packs)
                p->onTouchCancelled(t);
        }
        std::vector<Pack*> packs;
    };
    auto* map = createInitialized(new MapLayer());
    map->setTouchMode(TouchMode::OneByOne);
    map->setTouchEnabled(true);
    root->addChild(map);
    std::vector<std::string> fired;
    Pack* pack = Pack::create();
    // Being a child of the map, the pack is offered the press first. It highlights the marker and
    // declines, and the map behind it then claims the touch.
    map->addChild(pack);
    map->packs.push_back(pack);
    CountingItem* marker = addItem(pack, {100, 100}, &fired, "marker");

    touch(TouchPhase::Began, 1, {100, 100});
    EXPECT_TRUE(marker->isSelected());  // highlighted by the pack, claimed by the map
    EXPECT_EQ(pack->getSelectedItem(), marker);
    // Still inside the marker, which spans x 50 to 150, so the relayed move keeps the highlight.
    touch(TouchPhase::Moved, 1, {105, 100});
    EXPECT_TRUE(marker->isSelected());
    // The relayed end is what fires the callback and stops the pack's tracking; without it the
    // marker would stay selected.
    touch(TouchPhase::Ended, 1, {105, 100});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(pack->isTrackingTouch());
}

TEST_F(InputTest, MenuItemSpriteImagesFollowTheState) {
    Node* normal = Node::create();
    normal->setContentSize({40, 30});
    Node* disabled = Node::create();
    // The item takes its content size from the normal image. The selected image is optional, but
    // the last check shows that without a normal image nothing is created.
    MenuItemSprite* star = MenuItemSprite::create(normal, nullptr, disabled);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getContentSize(), Size(40, 30));
    EXPECT_EQ(star->getSelectedImage(), nullptr);
    star->selected();  // no selected image: the normal one stays
    EXPECT_EQ(star->getShownImage(), normal);
    EXPECT_TRUE(normal->isVisible());
    star->unselected();
    star->setEnabled(false);
    // Exactly one image is visible at a time: disabling the item shows the disabled picture and
    // hides the normal one.
    EXPECT_EQ(star->getShownImage(), disabled);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
}

TEST_F(InputTest, KeysReachOnlyTheRunningScenesEnabledLayers) {
    TouchLog* menuLayer = TouchLog::create(&journal, "main", TouchMode::AllAtOnce);
    menuLayer->setKeyboardEnabled(true);
    root->addChild(menuLayer);
    engine().queueKeyReleased(kKeyBack);
    step();
    EXPECT_EQ(journal, (Journal{"main:key8"}));

    Scene* covering = Scene::create();
    TouchLog* pauseLayer = TouchLog::create(&journal, "pause", TouchMode::AllAtOnce);
    covering->addChild(pauseLayer);
    engine().pushScene(covering);
    // Lets the pushed scene take over before any input is queued, so the key and touch below are
    // meant for the new scene.
    step();
    engine().queueKeyReleased(kKeyBack);
    // The touch is a control: its arrival shows that the covering layer does receive input, so the
    // missing key entry comes from its keyboard setting alone.
    engine().queueTouch(TouchPhase::Began, 4, {1, 1});
    step();
    EXPECT_EQ(journal, (Journal{"main:key8", "pause:began[4]"}));  // pause has keys off
    pauseLayer->setKeyboardEnabled(true);
    menuLayer->setKeyboardEnabled(false);
    engine().queueKeyReleased(kKeyBack);
    step();
    EXPECT_EQ(journal.back(), "pause:key8");
}

TEST_F(InputTest, MenuItemImageLoadsItsPicturesByName) {
    // The resource root belongs to a shared service, so the old value is kept and put back at the
    // end for the tests that run later.
    const std::string previousRoot = FileService::shared().getResourceRoot();
    FileService::shared().setResourceRoot(ENGINE_TEST_FIXTURES "/render");
    // The sheet has to be in the cache before the frame names further down, written as sheet file,
    // two colons and frame, are looked up.
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("sheet.plist"));
    MenuItemImage* button = MenuItemImage::create("small.png", "small.png", "", nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(20, 10));
    EXPECT_EQ(button->getDisabledImage(), nullptr);
    // The getter does not return a Sprite pointer, so the cast is needed to reach the resource
    // name, and it also proves that a real sprite was made.
    auto* normal = dynamic_cast<Sprite*>(button->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getResourceName(), "small.png");

    MenuItemImage* framed =
        MenuItemImage::createWithFrameNames("sheet.plist::plain.png", "", "sheet.plist::rotated.png");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getSelectedImage(), nullptr);
    framed->setEnabled(false);
    EXPECT_EQ(framed->getShownImage(), framed->getDisabledImage());

    LogCapture quiet;
    EXPECT_EQ(MenuItemImage::create("missing.png", ""), nullptr);
    // The normal frame exists and only the selected one is missing, yet the whole creation fails;
    // no half-finished item is returned.
    EXPECT_EQ(MenuItemImage::createWithFrameNames("sheet.plist::plain.png", "sheet.plist::nope.png"),
              nullptr);
    FileService::shared().setResourceRoot(previousRoot);
}
