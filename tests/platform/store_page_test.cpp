// The store page address comes from the packed app_settings.json; only web addresses are opened.
#include "platform/store_page/store_page.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "support/app_folders.h"
#include "support/test_support.h"

namespace {

class StorePageTest : public sctest::WorldTest {
  protected:
    StorePageTest() { engine::Application::setHeadless(true); }
    // SetFolders takes all three folders together, so the two that should stay are read and passed
    // back unchanged.
    void UseAssets(const std::string& dir) {
        engine::Application::SetFolders(engine::Application::persistentDataPath(),
                                        engine::Application::temporaryCachePath(), dir);
    }
    sctest::SavedAppSettings saved;
    sctest::TempDir tmp;
};

TEST_F(StorePageTest, PackedSettingIsAWebAddressAndOpensHeadless) {
    UseAssets(sctest::SourceDir() + "/assets");
    auto address = platform::StorePage::Address();
    ASSERT_TRUE(address.ok()) << address.error();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(address.value().rfind("https://", 0), 0u);
    EXPECT_TRUE(platform::StorePage::Open().ok());
    // The log line stands as proof of the opening, since nothing is shown in headless mode.
    EXPECT_TRUE(log.Contains("open url " + address.value()));
}

TEST_F(StorePageTest, MissingOrBrokenSettingsAreErrors) {
    // The temporary folder starts without a settings file. The later steps write a number where
    // the address belongs, and then an object without the key, so each way of lacking an address
    // is met in turn.
    UseAssets(tmp.path());
    EXPECT_FALSE(platform::StorePage::Address().ok());
    EXPECT_FALSE(platform::StorePage::Open().ok());
    ASSERT_TRUE(engine::files::WriteText(tmp / "app_settings.json", "{\"store_page\": 3}").ok());
    EXPECT_FALSE(platform::StorePage::Address().ok());
    ASSERT_TRUE(engine::files::WriteText(tmp / "app_settings.json", "{}").ok());
    EXPECT_FALSE(platform::StorePage::Address().ok());
    EXPECT_FALSE(log.ContainsPart("open url"));
}

TEST_F(StorePageTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The upper-case row shows that the scheme is matched without regard to case, and the row with
    // a space shows that a good scheme alone is not enough.
    const Case cases[] = {
        {"https://apps.example/store", true},
        {"HTTP://apps.example/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://apps.example/a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::StorePage::OpenUrl(c.url).ok(), c.opens) << c.url;
    }
}

}  // namespace
