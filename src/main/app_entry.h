#pragma once
// The seam between the desktop executable and the application: main builds the world, then hands
// it to BuildApplication, which creates the application's root objects.
#include <string>

#include "engine/core/world.h"

enum class RigChoice { Smartphone, Hmd };

// What the command line tells the application itself.
struct AppOptions {
    std::string hostSettingsPath;  // empty: the packed host settings
    RigChoice rig = RigChoice::Smartphone;
    bool headless = true;
};

const char* RigChoiceName(RigChoice rig);

// Creates the application's objects in world. Called once, before the first frame.
void BuildApplication(engine::World& world, const AppOptions& options);
