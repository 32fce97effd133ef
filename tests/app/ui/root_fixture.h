#pragma once
// The application root built as the executable builds it (canvas, event system, message box,
// loading view, placeholder stage and scenes) in real temporary folders, started up to the point
// where StartLoading has run.
#include <string>

#include "app/core/app_main.h"
#include "engine/core/game_object.h"
#include "support/app_folders.h"
#include "support/test_support.h"

namespace uitest {

class RootTest : public sctest::WorldTest {
  protected:
    RootTest();
    ~RootTest() override;

    // Builds the root and steps until StartLoading has run.
    Services::AppMain* Start();
    // Steps until the frame clock reaches t.
    void StepTo(double t) {
        while (world->time() + 1e-9 < t) world->Step();
    }
    // A tap at the centre of the named 2D object, through the event system; the object reached.
    engine::GameObject* Touch(engine::GameObject* target);

    sctest::TempDir data, cache, assets;
    sctest::AppFolders folders{data, cache, assets};
    Services::AppMain* app = nullptr;
};

}  // namespace uitest
