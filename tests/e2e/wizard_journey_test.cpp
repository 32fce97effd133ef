// The first-run wizard through the real binary: a fresh data folder starts in the wizard, the
// script answers each step by touch-button (touch) or gaze-at and a tap (head-mounted display) on
// the PATHs that list-buttons printed for that step, the run reaches the tutorial scene, and
// config.json holds the answers. The next start goes straight to the menu. (The tutorial's view
// is still a placeholder here, so the journey ends when its scene is reached.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

class WizardJourney : public ::testing::Test {
  protected:
    e2e::RunResult Run(const std::string& text, std::vector<std::string> extra = {}) {
        const std::string script = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(script, text).ok());
        std::vector<std::string> args{"--headless",  "--script",   script,
                                      "--data",      dir / "data", "--cache",
                                      dir / "cache", "--log-file", dir / "log.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return e2e::Run(e2e::SpherecastBinary(), args, dir.path());
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    nlohmann::json Config() const {
        return nlohmann::json::parse(e2e::ReadFile(dir / "data/config.json"), nullptr, false);
    }
    // Each PATH was listed as a button of its step, after that step was shown and before it was
    // pressed.
    static void ExpectListedBeforeUse(const std::string& log,
                                      const std::vector<std::string>& paths) {
        size_t from = 0;
        for (size_t i = 0; i < paths.size(); ++i) {
            const size_t shown =
                log.find("SettingWizard step " + std::to_string(i) + " shown", from);
            ASSERT_NE(shown, std::string::npos) << "step " << i;
            const size_t listed = log.find("button " + paths[i] + " ", shown);
            ASSERT_NE(listed, std::string::npos) << paths[i] << " listed for step " << i;
            const size_t next =
                log.find("SettingWizard step " + std::to_string(i + 1) + " shown", shown);
            if (next != std::string::npos) {
                EXPECT_LT(listed, next) << paths[i];
            }
            from = listed;
        }
    }
    sctest::TempDir dir;
};

TEST_F(WizardJourney, TouchSpanishOtherSingleLensReachesTheTutorialAndIsKept) {
    const std::vector<std::string> paths{"AppMain/Canvas/SettingWizard/StepLanguage/Spanish",
                                         "AppMain/Canvas/SettingWizard/StepRegion/Other",
                                         "AppMain/Canvas/SettingWizard/StepLens/SingleLens"};
    std::string script = "wait-scene SettingWizard 30\n";
    for (size_t i = 0; i < paths.size(); ++i) {
        script += "wait-log \"SettingWizard step " + std::to_string(i) + " shown\" 10\n";
        script += "list-buttons\n";
        script += "touch-button " + paths[i] + "\n";
    }
    script += "wait-scene TutorialSMP 10\nwait 1\nquit\n";
    auto run = Run(script);
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    ExpectListedBeforeUse(log, paths);
    // The back button appears from the second step on, never on the first.
    const size_t step1 = log.find("SettingWizard step 1 shown");
    EXPECT_EQ(log.substr(0, step1).find("SettingWizard/Back"), std::string::npos);
    EXPECT_THAT(log.substr(step1), HasSubstr("button AppMain/Canvas/SettingWizard/Back x "));
    EXPECT_EQ(log.find("info: Result"), log.rfind("info: Result")) << "one Result";
    EXPECT_THAT(log, HasSubstr("LoadPrefabAsync Prefabs/TutorialSMP"));

    const nlohmann::json config = Config();
    ASSERT_TRUE(config.is_object()) << e2e::ReadFile(dir / "data/config.json");
    EXPECT_EQ(config["lang"], 2) << "Spanish";
    EXPECT_EQ(config["region"], 1) << "Other";
    EXPECT_EQ(config["lens"], 0) << "single lens";

    // The next start finds the configuration complete and opens the menu.
    auto again = Run("wait-scene MovieMenu 30\nquit\n");
    ASSERT_EQ(again.status, 0) << again.err << Log();
    EXPECT_THAT(Log(), HasSubstr("info: Config 2 1 0"));
    EXPECT_THAT(Log(), Not(HasSubstr("Prefabs/SettingWizard")));
}

TEST_F(WizardJourney, HeadMountedFirstRunAsksForTheLensAndEndsComplete) {
    const std::vector<std::string> paths{"SettingWizard/StepLanguage/English",
                                         "SettingWizard/StepRegion/NorthAmerica",
                                         "SettingWizard/StepLens/MultiLens"};
    std::string script = "wait-scene SettingWizard 30\n";
    for (size_t i = 0; i < paths.size(); ++i) {
        script += "wait-log \"SettingWizard step " + std::to_string(i) + " shown\" 10\n";
        script += "list-buttons\n";
        // The display's touch pad takes one press a second.
        script += "gaze-at " + paths[i] + "\nwait 0.5\ntap 10 10\n";
    }
    script += "wait-scene TutorialSMP 10\nquit\n";
    auto run = Run(script, {"--rig", "hmd"});
    ASSERT_EQ(run.status, 0) << run.err << Log();
    ExpectListedBeforeUse(Log(), paths);
    const nlohmann::json config = Config();
    ASSERT_TRUE(config.is_object());
    EXPECT_EQ(config["lang"], 1) << "English";
    EXPECT_EQ(config["region"], 0) << "North America";
    EXPECT_EQ(config["lens"], 1) << "two lenses";

    auto again = Run("wait-scene MovieMenu 30\nquit\n", {"--rig", "hmd"});
    ASSERT_EQ(again.status, 0) << again.err << Log();
    EXPECT_THAT(Log(), Not(HasSubstr("Prefabs/SettingWizard")));
}

}  // namespace
