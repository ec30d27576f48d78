/*
 * Keeps one unowned pointer to the running battle's view, so setCurrent(nullptr) must come before
 * that view dies; requireBattleView asserts it is set.
 */
#include "game/BattleView.h"

#include "support/Assert.h"

static BattleView* s_currentView = nullptr;

BattleView* BattleView::current() {
    return s_currentView;
}

void BattleView::setCurrent(BattleView* view) {
    s_currentView = view;
}

BattleView* requireBattleView(const char* file, int line, const char* signature) {
    if (!s_currentView) {
        mlAssertionFailed(file, line, signature, "GameGS::getInstance()");
    }
    return s_currentView;
}
