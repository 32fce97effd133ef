// The demo's content as scripts/demo builds it: the generator paints and describes its movies,
// the branching movie's sections are unpacked beside them, and spherecast-publish makes the
// folder. Each published catalogue lists the generator's own movies with their dates (the app
// orders them by date), region by region (the regions differ).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "publish/publish_fixture.h"
#include "support/child_process.h"

namespace {

// Title and date of every entry, sorted.
std::vector<std::pair<std::string, std::int64_t>> Titles(const std::string& path) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    const auto list = nlohmann::json::parse(e2e::ReadFile(path));
    for (const auto& entry : list["movie_list"])
        out.emplace_back(entry["title"].get<std::string>(), entry["date"].get<std::int64_t>());
    std::sort(out.begin(), out.end());
    return out;
}

class DemoPublishing : public pubtest::PublishTest {};

TEST_F(DemoPublishing, ThePublishedCataloguesAreTheGeneratorsOwnRegionByRegion) {
    const std::string painted = dir / "painted";
    auto made =
        e2e::Run(sctest::BinaryDir() + "/tools/spherecast-demo-content",
                 {"--out", painted, "--describe", painted + "/publish.toml"}, dir.path(), 300);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string unzip = e2e::FindProgram("unzip");
    if (unzip.empty()) GTEST_SKIP() << "no unzip to unpack the branching movie's sections";
    auto unpacked = e2e::Run(unzip,
                             {"-q", "-o", painted + "/archive/crossroads.zip", "-x",
                              "manifest.json", "-d", painted + "/sections"},
                             dir.path());
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    auto published =
        e2e::Run(pubtest::PublishBinary(), {painted, "--out", Content()}, dir.path(), 600);
    ASSERT_EQ(published.status, 0) << published.err;
    for (const char* language : {"zh", "en", "es", "sc"}) {
        for (const char* region : {"us", "other"}) {
            SCOPED_TRACE(std::string(language) + "/" + region);
            const std::string name =
                std::string("/catalogue/movie_list_") + language + "_" + region + ".json";
            EXPECT_EQ(Titles(Content() + name), Titles(painted + name));
        }
    }
    EXPECT_NE(Titles(Content() + "/catalogue/movie_list_en_us.json"),
              Titles(Content() + "/catalogue/movie_list_en_other.json"));
}

}  // namespace
