// The class registry: ids to unit kinds.
#include <gtest/gtest.h>

#include "UnitsTestSupport.h"
#include "engine/base/Ref.h"
#include "game/creeptypes.h"
#include "game/factory.h"

TEST(Factory, BuildsAFreshUnitOfTheRegisteredKindPerCall) {
    // The registry is shared, so an id registered here can still be taken when another test runs.
    // Each test that registers therefore uses ids of its own.
    mlFactory& factory = mlSinglton<mlFactory>::shared();
    factory.registerClass<InfantrySecond>("marine");
    factory.registerClass<InfantrySecond>("beret");
    eng::RefPtr<mlObject> marine(factory.buildRaw("marine"));
    eng::RefPtr<mlObject> beret(factory.buildRaw("beret"));
    EXPECT_NE(marine.get(), beret.get());
    EXPECT_NE(dynamic_cast<InfantrySecond*>(marine.get()), nullptr);
    EXPECT_NE(dynamic_cast<InfantrySecond*>(beret.get()), nullptr);
    // The squad's companion class is not derived from its leader's. Code that looks for leaders by
    // dynamic_cast relies on this.
    EXPECT_EQ(dynamic_cast<Infantry*>(marine.get()), nullptr);
    EXPECT_TRUE(marine->getName().empty()) << "the caller names and initialises it";
}

TEST(Factory, TheFirstRegistrationOfAnIdStays) {
    mlFactory& factory = mlSinglton<mlFactory>::shared();
    factory.registerClass<Tank>("tanktwice");
    // The second call is ignored without a failure: the id goes on building a Tank, not a Car.
    factory.registerClass<Car>("tanktwice");
    eng::RefPtr<mlObject> built(factory.buildRaw("tanktwice"));
    EXPECT_NE(dynamic_cast<Tank*>(built.get()), nullptr);
}

TEST(Factory, AnUnknownIdIsAProgrammingError) {
    // The lookup result is checked before it is used, so an unknown id ends in a message instead
    // of a null unit.
    std::string message = fatalMessage([] { mlSinglton<mlFactory>::shared().buildRaw("nosuchkind"); });
    EXPECT_NE(message.find("Classes/game/factory"), std::string::npos) << message;
    EXPECT_NE(message.find("i != m_classes.end()"), std::string::npos) << message;
}
