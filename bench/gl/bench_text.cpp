// Text layout: wrapping a disclaimer page of about 200 characters (what a text mesh costs on the
// frame its text or width changes, and a 2D label every frame: its shaped paragraph is kept, so
// no allocation), shaping a page afresh (the first time it is seen), against a frame of twenty
// text meshes that stand still (the layouts kept between frames: a comparison each, and no
// allocation).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gl/font_atlas.h"
#include "engine/gl/text_mesh_layouts.h"
#include "engine/render/renderer.h"
#include "support/allocation_counter.h"

namespace {

const char* const kPages[] = {
    "The movies may show driving scenes filmed by professionals under controlled conditions. Do "
    "not attempt to copy them on public roads. Always obey the traffic laws and drive safely.",
    "视频中可能包含由专业人员在管控条件下拍摄的驾驶画面，请勿在公共道路上模仿。请务必遵守交通法规，"
    "安全驾驶。",
    "הסרטים עשויים להציג "
    "נהיגה שצולמה בידי "
    "מקצוענים. אל תנסו "
    "לחקות אותם בכביש 1 "
    "או בכביש 90.",
    "قد تعرض الأفلام "
    "مشاهد قيادة صورها "
    "محترفون. لا تحاول "
    "تقليدها على الطرق "
    "العامة.",
    "Road trip 🚗💨 with the family 👨‍👩‍👧"
    "‍👦 from 🇯🇵 to 🇫🇷 👍🏽 "
    "❤️ and popcorn 🍿 for the movies 🎬.",
};
const char* const kNames[] = {"latin", "chinese", "hebrew", "arabic", "emoji"};

engine::gl::FontAtlas& Fonts() {
    static engine::gl::FontAtlas fonts;
    static bool ready = [] {
        std::string error;
        return fonts.Init(error);
    }();
    (void)ready;
    return fonts;
}

// One page laid out and wrapped at 1.16 units with Body-sized lines, as the disclaimer does.
void BM_WrapPage(benchmark::State& state) {
    engine::gl::FontAtlas& fonts = Fonts();
    if (fonts.fontCount() == 0) {
        state.SkipWithError("no fonts");
        return;
    }
    const std::string page = kPages[state.range(0)];
    engine::gl::TextLayout layout;
    fonts.Layout(page, 0.063f, 1.2f, engine::gl::HAlign::Left, 1.16f, layout);
    const uint64_t before = scbench::AllocationCount();
    for (auto _ : state) {
        fonts.Layout(page, 0.063f, 1.2f, engine::gl::HAlign::Left, 1.16f, layout);
        benchmark::DoNotOptimize(layout.quads.data());
    }
    state.counters["allocations/layout"] =
        static_cast<double>(scbench::AllocationCount() - before) /
        static_cast<double>(state.iterations());
    state.SetLabel(kNames[state.range(0)]);
}

// One page shaped afresh: cut into clusters, ordered, given fonts and shaped (what a text costs
// the first time it is laid out).
void BM_ShapePage(benchmark::State& state) {
    engine::gl::FontAtlas& fonts = Fonts();
    if (fonts.fontCount() == 0) {
        state.SkipWithError("no fonts");
        return;
    }
    const std::string page = kPages[state.range(0)];
    engine::gl::TextShaper shaper;
    engine::gl::ShapedParagraph shaped;
    for (auto _ : state) {
        shaper.Shape(page, fonts.faces(), shaped);
        benchmark::DoNotOptimize(shaped.glyphs.data());
    }
    state.SetLabel(kNames[state.range(0)]);
}

// Twenty wrapped text meshes whose text stays: the per-frame look-up of their kept layouts.
void BM_StillTextFrame(benchmark::State& state) {
    engine::gl::FontAtlas& fonts = Fonts();
    if (fonts.fontCount() == 0) {
        state.SkipWithError("no fonts");
        return;
    }
    std::vector<std::unique_ptr<engine::TextMesh>> texts;
    for (int i = 0; i < 20; ++i) {
        auto t = std::make_unique<engine::TextMesh>();
        t->text = kPages[i % 2];
        t->wrapWidth = 1.16f;
        texts.push_back(std::move(t));
    }
    engine::gl::TextMeshLayouts layouts;
    for (const auto& t : texts) layouts.For(*t, 0.063f, engine::gl::HAlign::Left, fonts);
    layouts.EndFrame();
    const uint64_t before = scbench::AllocationCount();
    int made = 0;
    for (auto _ : state) {
        for (const auto& t : texts)
            benchmark::DoNotOptimize(
                layouts.For(*t, 0.063f, engine::gl::HAlign::Left, fonts).quads.data());
        made += layouts.madeThisFrame();
        layouts.EndFrame();
    }
    state.counters["allocations/frame"] = static_cast<double>(scbench::AllocationCount() - before) /
                                          static_cast<double>(state.iterations());
    state.counters["layouts/frame"] =
        static_cast<double>(made) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_WrapPage)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapePage)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillTextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
