// The headless backend bundle: its device settings and the services it hands out.
#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessBackend.h"

namespace {

// Builds a headless backend with a frame of 1366 by 768, checks its defaults, then changes size,
// language and the drawing flag and reads them back.
TEST(ServicesHeadlessBackend, DeviceDefaultsAndSettings) {
    eng::HeadlessBackend backend{eng::Size(1366, 768)};
    EXPECT_EQ(backend.getFrameSize(), eng::Size(1366, 768));
    EXPECT_EQ(backend.getDeviceLanguage(), eng::DeviceLanguage::English);
    EXPECT_TRUE(backend.wantsScreenDrawn());
    EXPECT_EQ(backend.renderer().screenWidth(), 1366);
    // Addresses are compared: the general and the headless accessor must give one object, or tests
    // would inspect a different one from the one the engine uses.
    EXPECT_EQ(&backend.sound(), &backend.recordingSound());
    EXPECT_EQ(&backend.renderer(), &backend.headlessRenderer());

    backend.setFrameSize(eng::Size(1024, 768));
    backend.setLanguage(eng::DeviceLanguage::Russian);
    backend.setWantsScreenDrawn(false);
    EXPECT_EQ(backend.getFrameSize(), eng::Size(1024, 768));
    EXPECT_EQ(backend.renderer().screenWidth(), 1024);
    EXPECT_EQ(backend.renderer().screenHeight(), 768);
    EXPECT_EQ(backend.getDeviceLanguage(), eng::DeviceLanguage::Russian);
    EXPECT_FALSE(backend.wantsScreenDrawn());
}

}  // namespace
