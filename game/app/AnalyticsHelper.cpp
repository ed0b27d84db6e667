/*
 * Looks up the game manager and the settings manager once per engine and hands out the stored
 * pointers, which stay null until Initialize has run.
 */
#include "game/app/AnalyticsHelper.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/profile/SettingsManager.h"

namespace game {
namespace {

struct ClassState {
    bool initialized = false;
    GDManager* gdManager = nullptr;
    SettingsManager* settingsManager = nullptr;
};

// Initialised once per engine.
engine::ClassWide<ClassState> s_state;

ClassState& State() {
    return *s_state;
}

}  // namespace

void AnalyticsHelper::Initialize() {
    ClassState& s = State();
    if (s.initialized) return;
    s.gdManager = DI::DependencyInjector::Resolve<GDManager>();
    s.settingsManager = DI::DependencyInjector::Resolve<SettingsManager>();
    // Set last, so if either Resolve throws, the class stays uninitialised and a later call tries
    // both again.
    s.initialized = true;
}

bool AnalyticsHelper::initialized() {
    return State().initialized;
}

GDManager* AnalyticsHelper::gdManager() {
    return State().gdManager;
}

SettingsManager* AnalyticsHelper::settingsManager() {
    return State().settingsManager;
}

}  // namespace game
