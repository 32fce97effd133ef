// The sphere a movie plays on is made of flat triangles; inside each, the picture is spread
// linearly, so a straight line of the movie waves a little between the corners. The player's
// sphere keeps that within a texel of a 3840 x 1920 picture everywhere, and uses no more
// triangles than that needs.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "player_fixture.h"

namespace playertest {
namespace {

// Texels between where a point of a triangle shows its picture and where that direction
// belongs on an equirectangular picture of width x height, the worst over the triangle.
double WorstWave(const engine::Mesh& mesh, size_t triangle, double width, double height) {
    const auto& v = mesh.vertices();
    const auto& uv = mesh.uv();
    const auto& idx = mesh.indices();
    const uint32_t a = idx[triangle * 3], b = idx[triangle * 3 + 1], c = idx[triangle * 3 + 2];
    constexpr int N = 8;
    double worst = 0;
    for (int i = 0; i <= N; ++i) {
        for (int j = 0; i + j <= N; ++j) {
            const double wa = double(i) / N, wb = double(j) / N, wc = 1 - wa - wb;
            const double x = wa * v[a].x + wb * v[b].x + wc * v[c].x;
            const double y = wa * v[a].y + wb * v[b].y + wc * v[c].y;
            const double z = wa * v[a].z + wb * v[b].z + wc * v[c].z;
            double u = wa * uv[a].x + wb * uv[b].x + wc * uv[c].x;
            const double t = wa * uv[a].y + wb * uv[b].y + wc * uv[c].y;
            const double length = std::sqrt(x * x + y * y + z * z);
            const double polar = std::acos(std::clamp(y / length, -1.0, 1.0));
            // Seen from inside: u grows to the right of the viewer, 0.5 straight ahead (+z).
            double trueU = std::atan2(x, z) / (2 * std::numbers::pi) + 0.5;
            if (u - trueU > 0.5) trueU += 1;
            if (trueU - u > 0.5) trueU -= 1;
            const double trueV = 1 - polar / std::numbers::pi;
            // A texel across is narrower towards the poles, as the picture is.
            const double across = (u - trueU) * width * std::sin(polar);
            const double up = (t - trueV) * height;
            worst = std::max(worst, std::hypot(across, up));
        }
    }
    return worst;
}

TEST_F(PlayerTest, TheSphereKeepsStraightLinesOfA4KPictureWithinATexel) {
    StartPlain("shape.mp4", 4);
    engine::GameObject* screen = Find("Screen");
    ASSERT_NE(screen, nullptr);
    auto* sphere = screen->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(sphere && sphere->mesh);
    const engine::Mesh& mesh = *sphere->mesh;
    double worst = 0;
    for (size_t t = 0; t < mesh.triangleCount(); ++t)
        worst = std::max(worst, WorstWave(mesh, t, 3840, 1920));
    EXPECT_LT(worst, 1.0) << "texels";
    // Every triangle costs vertex work, clipping and binning in every view: half of the 16,384
    // a sphere twice as fine would take is already more than straight lines need.
    EXPECT_LE(mesh.triangleCount(), 10000u);
}

}  // namespace
}  // namespace playertest
