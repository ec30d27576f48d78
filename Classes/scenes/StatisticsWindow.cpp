#include "scenes/StatisticsWindow.h"

StatisticsWindow* StatisticsWindow::create(InitParams* params, eng::Node*, float) {
    auto* window = new StatisticsWindow();
    window->init();
    window->m_params = params;
    window->autorelease();
    return window;
}
