#pragma once
// A world with the real "Stage" template and a stage manager on a root object, as the
// application has them; helpers to run until the stage has arrived.
#include <gtest/gtest.h>

#include "app/core/app_services.h"
#include "app/menu/stage_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/stage_template.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

namespace stagetest {

class StageTest : public sctest::WorldTest {
  protected:
    void SetUp() override {
        Services::RegisterAppTemplates();
        StageArt::InstallStageManager();
    }

    // A root object with the manager, run until its first load has arrived.
    Motif::Stage* LoadStage() {
        root = world->CreateObject("Root");
        manager = root->AddComponent<Motif::StageManager>();
        EXPECT_TRUE(StepUntil([&] { return manager->loaded(); }, 5));
        return manager->stage();
    }
    // Runs frames for about `seconds` of frame time.
    void Run(double seconds) {
        const double until = world->time() + seconds;
        while (world->time() + 1e-6 < until) world->Step();
    }

    engine::GameObject* root = nullptr;
    Motif::StageManager* manager = nullptr;
};

}  // namespace stagetest
