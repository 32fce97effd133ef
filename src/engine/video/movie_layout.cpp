/*
 * Works out how a movie's frame is to be read: its projection, how two eyes share it, the lens's
 * field of view and the heading. DecideLayout collects the tags in the file name and the file's
 * metadata, then settles stereo and projection in the order options, metadata, name tags, frame
 * shape, noting which rule won. The two depend on each other: known stereo gives the shape of one
 * eye, from which a projection can be guessed, and a known projection gives the shape from which
 * missing stereo is guessed. Nothing is kept between calls.
 */
#include "engine/video/movie_layout.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/format.h"

namespace engine::video {
namespace {

using Kind = SphericalMetadata::Kind;

// A pixel or two of rounding either way.
bool Ratio(double got, double want) {
    // The slack is 1 percent of the wanted value: 1920x968 (1.983) still counts as 2:1, 1920x976
    // (1.967) does not. An unknown aspect of 0 matches nothing.
    return std::abs(got / want - 1.0) < 0.01;
}

// One eye's width / height in the projection's own picture (0: any shape).
double EyeAspect(Projection p) {
    switch (p) {
        case Projection::Equirect360:
        case Projection::DualFisheye:
            return 2;
        case Projection::Equirect180:
        case Projection::Fisheye:
            return 1;
        case Projection::Cubemap3x2:
        case Projection::EquiAngularCubemap:
            // Square faces in three columns and two rows make 3:2; one row of six makes 6:1.
            return 1.5;
        case Projection::Cubemap6x1:
            return 6;
        case Projection::Flat:
            return 0;
    }
    return 0;
}

double FrameAspect(const VideoInfo& info) {
    // 0 stands for a frame whose size is not known.
    return info.height > 0 ? static_cast<double>(info.width) / info.height : 0;
}

// The frame's width / height for an eye of aspect a in this stereo layout.
double FrameFor(double eye, StereoLayout s) {
    // For a 2:1 eye, side by side gives a 4:1 frame and top-bottom a 1:1 frame.
    return s == StereoLayout::SideBySide ? eye * 2 : s == StereoLayout::TopBottom ? eye / 2 : eye;
}

// The stereo layout whose eye has the projection's shape; none when no layout fits.
std::optional<StereoLayout> StereoByShape(Projection p, const VideoInfo& info) {
    const double frame = FrameAspect(info);
    if (frame <= 0) return std::nullopt;
    // A flat film has no fixed shape to test against (EyeAspect gives 0), so only the two doubled
    // 16:9 frames count as stereo.
    if (p == Projection::Flat) {
        // Two 16:9 films side by side or one above the other.
        if (Ratio(frame, 32.0 / 9.0)) return StereoLayout::SideBySide;
        if (Ratio(frame, 16.0 / 18.0)) return StereoLayout::TopBottom;
        return std::nullopt;
    }
    // For a half sphere with its square eye, 1:1 is mono, 1:2 top-bottom and 2:1 side by side, so
    // 3840x1920 comes out as side by side.
    for (StereoLayout s : {StereoLayout::Mono, StereoLayout::TopBottom, StereoLayout::SideBySide}) {
        if (Ratio(frame, FrameFor(EyeAspect(p), s))) return s;
    }
    return std::nullopt;
}

// Cube faces are square and, in a frame meant for a sphere, at least this big: a 3:2 film
// (720x480) is not a cube map.
constexpr int kMinCubeFace = 256;
// A square frame of two stereo panoramas starts at this width; a square film is smaller.
constexpr int kMinSquarePanorama = 1920;

// What the frame's shape suggests when nothing else is known of the projection.
std::optional<Projection> ProjectionByShape(const VideoInfo& info,
                                            std::optional<StereoLayout> stereo) {
    if (info.width <= 0 || info.height <= 0) return std::nullopt;
    // Missing stereo is measured as mono, but the test for a half sphere below still asks whether
    // stereo was really given.
    const StereoLayout s = stereo.value_or(StereoLayout::Mono);
    const int eyeW = s == StereoLayout::SideBySide ? info.width / 2 : info.width;
    const int eyeH = s == StereoLayout::TopBottom ? info.height / 2 : info.height;
    const double eye = static_cast<double>(eyeW) / eyeH;
    if (Ratio(eye, 2)) return Projection::Equirect360;
    // A stereo pair of square eyes is the half sphere of a two-lens camera.
    if (Ratio(eye, 1) && stereo && s != StereoLayout::Mono) return Projection::Equirect180;
    // Two rows of faces share the eye's height, so a 512 high eye has faces of 256 and just
    // passes. The equi-angular cube has the same 3:2 shape and cannot be told apart here; it has
    // to be named by an option or a tag.
    if (Ratio(eye, 1.5) && eyeH / 2 >= kMinCubeFace) return Projection::Cubemap3x2;
    if (Ratio(eye, 6) && eyeH >= kMinCubeFace) return Projection::Cubemap6x1;
    return std::nullopt;
}

// What the words of a file name say. The two tag strings keep the spelling found in the name, for
// the messages that explain the decision.
struct Tags {
    std::optional<Projection> projection;
    std::string projectionTag;
    std::optional<StereoLayout> stereo;
    std::string stereoTag;
    std::optional<float> fov;
    std::string warning;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for the negative values that a plain char can hold
    // for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Cuts the name without its extension at the separators and looks each word up: "Trip_180_SBS.mp4"
// gives a half sphere from "_180" and side by side from "_SBS". The first word counts as well, so
// "360.mp4" is tagged.
Tags ReadTags(std::string_view path) {
    Tags t;
    const std::string stem = std::filesystem::path(std::string(path)).stem().string();
    size_t start = 0;
    while (start <= stem.size()) {
        size_t end = stem.find_first_of("_-. ", start);
        if (end == std::string::npos) end = stem.size();
        const std::string_view word = std::string_view(stem).substr(start, end - start);
        const std::string token = Lower(word);
        const std::string tag = "_" + std::string(word);
        // Moved on before the first continue, or a skipped word would be read forever. After the
        // last word it lies past the end of the name and stops the loop.
        start = end + 1;
        if (token.empty()) continue;
        std::optional<StereoLayout> stereo;
        if (token == "tb" || token == "ou" || token == "3dv") stereo = StereoLayout::TopBottom;
        if (token == "sbs" || token == "lr" || token == "3dh") stereo = StereoLayout::SideBySide;
        // The first stereo tag wins; a later one falls through, matches no projection and is
        // dropped.
        if (stereo && !t.stereo) {
            t.stereo = stereo;
            t.stereoTag = tag;
            continue;
        }
        std::optional<Projection> projection;
        if (token == "180") projection = Projection::Equirect180;
        if (token == "360") projection = Projection::Equirect360;
        if (token == "eac") projection = Projection::EquiAngularCubemap;
        if (token == "dualfisheye") projection = Projection::DualFisheye;
        if (token.starts_with("fisheye")) {
            const std::string digits = token.substr(7);
            // At most six digits, so that atoi cannot overflow. Other text after "fisheye" makes
            // the word no tag at all.
            bool number = !digits.empty() && digits.size() <= 6;
            for (char c : digits) number = number && std::isdigit(static_cast<unsigned char>(c));
            if (digits.empty()) {
                projection = Projection::Fisheye;
            } else if (number) {
                const float fov = static_cast<float>(std::atoi(digits.c_str()));
                // An impossible angle drops the whole tag, the projection included, and only the
                // first such tag is reported.
                if (fov < kMinFisheyeFov || fov > kMaxFisheyeFov) {
                    if (t.warning.empty()) {
                        t.warning =
                            Fmt("a field of view of {0} degrees in the name tag {1}", digits, tag);
                    }
                    continue;
                }
                projection = Projection::Fisheye;
                t.fov = fov;
            }
        }
        if (!projection) continue;
        // "_180_fisheye": the number is the lens's field of view.
        if (t.projection == Projection::Equirect180 && projection == Projection::Fisheye) {
            // A field of view already read is kept: "180_fisheye190" stays at 190. The fisheye
            // then replaces the half sphere below, while in the opposite order the fisheye is
            // already in place.
            if (!t.fov) t.fov = 180;
        } else if (t.projection == Projection::Fisheye && projection == Projection::Equirect180) {
            if (!t.fov) t.fov = 180;
            continue;
        } else if (t.projection) {
            continue;  // the first projection tag wins
        }
        t.projection = projection;
        t.projectionTag = tag;
    }
    return t;
}

// What the file's own metadata says. The yaw has a meaning only together with a projection.
struct FromMetadata {
    std::optional<Projection> projection;
    std::optional<StereoLayout> stereo;
    float yaw = 0;
    std::string warning;
};

// Stereo is read first and stands on its own: a fault in the spherical part clears the projection
// and yaw but leaves the stereo layout. The hint is the caller's stereo from the options or name
// tag, used just to tell which faces a cube map holds.
FromMetadata ReadMetadata(const VideoInfo& info, std::optional<StereoLayout> stereoHint) {
    FromMetadata m;
    if (info.stereoTagged) {
        if (info.stereoUnreadable) {
            m.warning = "its stereo metadata is unreadable or of a kind the player cannot show";
        } else {
            m.stereo = info.stereo;
        }
    }
    const SphericalMetadata& s = info.sphere;
    auto bad = [&](std::string why) {
        // The first warning stays, so an unreadable stereo entry is not hidden by a later fault.
        if (m.warning.empty()) m.warning = std::move(why);
        m.projection.reset();
        m.yaw = 0;
        return m;
    };
    switch (s.kind) {
        case Kind::None:
            return m;
        case Kind::Unreadable:
            return bad("its spherical metadata is unreadable (truncated or out of range)");
        case Kind::Other:
            return bad("its spherical metadata names a projection the player cannot show");
        default:
            break;
    }
    // Finiteness is tested as well because comparisons with NaN are false, and a NaN angle would
    // pass the range tests. Pitch and roll are checked here but not passed on.
    if (!std::isfinite(s.yawDegrees) || std::abs(s.yawDegrees) > 180 ||
        !std::isfinite(s.pitchDegrees) || std::abs(s.pitchDegrees) > 90 ||
        !std::isfinite(s.rollDegrees) || std::abs(s.rollDegrees) > 180) {
        return bad("its spherical metadata turns the view past half a circle");
    }
    constexpr double kWhole = 4294967296.0;  // bounds are fractions of 2^32
    // The bounds are the parts cut off at each side: a left and a right of 2^30 remove a quarter
    // each, which leaves 0.5 of the width, or 180 degrees.
    const double across = 1.0 - (static_cast<double>(s.boundLeft) + s.boundRight) / kWhole;
    const double down = 1.0 - (static_cast<double>(s.boundTop) + s.boundBottom) / kWhole;
    const bool bounded = s.boundLeft || s.boundRight || s.boundTop || s.boundBottom;
    // The cuts on opposite sides together take away the whole sphere or more.
    if (across <= 0 || down <= 0) return bad("its spherical metadata has bounds past the frame");
    if (s.kind == Kind::Cubemap) {
        if (bounded)
            return bad("its spherical metadata gives a cube map the bounds of a part sphere");
        // Which faces the frame holds depends on how the eyes share it; unknown, any will do.
        std::vector<StereoLayout> layouts{StereoLayout::Mono, StereoLayout::TopBottom,
                                          StereoLayout::SideBySide};
        // The metadata's own stereo comes before the hint; with either one known, no other layout
        // is tried.
        if (auto known = m.stereo ? m.stereo : stereoHint) layouts = {*known};
        const double frame = FrameAspect(info);
        for (StereoLayout st : layouts) {
            // The order settles frames that fit twice: with stereo unknown, a 3:1 frame matches
            // 6x1 faces top-bottom (6 / 2) before 3x2 faces side by side (1.5 * 2) are tried. Only
            // the projection is kept; DecideLayout finds the stereo layout from the shape again.
            if (Ratio(frame, FrameFor(1.5, st))) {
                m.projection = Projection::Cubemap3x2;
            } else if (Ratio(frame, FrameFor(6, st))) {
                m.projection = Projection::Cubemap6x1;
            }
            if (m.projection) break;
        }
        if (!m.projection) {
            return bad(
                Fmt("its spherical metadata says cube map, but a {0}x{1} frame holds no "
                    "3x2 or 6x1 faces",
                    info.width, info.height));
        }
    } else if (!bounded || (std::abs(across - 1) < 0.01 && std::abs(down - 1) < 0.01)) {
        m.projection = Projection::Equirect360;
    } else if (std::abs(across - 0.5) < 0.01 && std::abs(down - 1) < 0.01 &&
               std::abs(static_cast<double>(s.boundLeft) - s.boundRight) < kWhole * 0.01) {
        // Half the width and the full height, with left and right cut about equally: a half sphere
        // that is off centre is refused below.
        m.projection = Projection::Equirect180;
    } else {
        return bad(
            Fmt("its spherical metadata covers {0} x {1} degrees, which the player cannot show",
                static_cast<int>(std::lround(across * 360)),
                static_cast<int>(std::lround(down * 180))));
    }
    m.yaw = static_cast<float>(s.yawDegrees);
    return m;
}

}  // namespace

// Fills in a complete decision for whatever input it gets: when no rule applies, the projection
// ends as flat and the stereo layout as mono.
LayoutDecision DecideLayout(std::string_view path, const VideoInfo& info,
                            const LayoutOverrides& overrides) {
    LayoutDecision d;
    const Tags tags = ReadTags(path);
    const FromMetadata meta = ReadMetadata(info, overrides.stereo ? overrides.stereo : tags.stereo);
    // At most one warning is passed on, and the metadata's comes before the name's.
    const std::string& warning = !meta.warning.empty() ? meta.warning : tags.warning;
    if (!warning.empty()) {
        d.warnings.push_back(
            Fmt("{0}: {1}; the layout comes from the next rule", std::string(path), warning));
    }
    const std::string shapeRule = Fmt("the frame's shape ({0}x{1})", info.width, info.height);

    // The stereo layout as far as it is known without the projection.
    std::optional<StereoLayout> stereo;
    // If none of the three sources speaks, stereo stays empty here and is guessed from the shape
    // once the projection is known.
    if (overrides.stereo) {
        stereo = overrides.stereo;
        d.stereoRule = "the options";
    } else if (meta.stereo) {
        stereo = meta.stereo;
        d.stereoRule = "the stereo metadata";
    } else if (tags.stereo) {
        stereo = tags.stereo;
        d.stereoRule = "the name tag " + tags.stereoTag;
    }

    std::optional<Projection> projection;
    if (overrides.projection) {
        projection = overrides.projection;
        d.projectionRule = "the options";
    } else if (meta.projection) {
        projection = meta.projection;
        d.projectionRule = "the spherical metadata";
    } else if (tags.projection) {
        projection = tags.projection;
        d.projectionRule = "the name tag " + tags.projectionTag;
    }

    if (!projection) {
        if (stereo) {
            projection = ProjectionByShape(info, stereo);
        } else {
            // Nothing known: a mono panorama, then stereo ones (a square stereo pair only at
            // panorama sizes), then a flat film.
            const double frame = FrameAspect(info);
            // A 3840x1080 frame fits no panorama in these three tries, so it becomes a flat film,
            // which StereoByShape then reads as two 16:9 pictures side by side.
            for (StereoLayout s :
                 {StereoLayout::Mono, StereoLayout::SideBySide, StereoLayout::TopBottom}) {
                // Halved in height, a square frame has 2:1 eyes: 3840x3840 becomes a top-bottom
                // panorama, while 1440x1440 is left to be a flat film.
                if (s == StereoLayout::TopBottom && Ratio(frame, 1) &&
                    info.width < kMinSquarePanorama) {
                    continue;
                }
                if (s != StereoLayout::Mono && Ratio(frame, 2)) continue;  // 2:1 is a mono panorama
                projection = ProjectionByShape(info, s);
                // Stereo is set along with the projection because the guess holds only for that
                // pairing.
                if (projection && s != StereoLayout::Mono) {
                    stereo = s;
                    d.stereoRule = shapeRule;
                }
                if (projection) break;
            }
        }
        if (!projection) projection = Projection::Flat;
        d.projectionRule = shapeRule;
    }
    // Two circles side by side with nothing saying they are two eyes: the two lenses of a 360
    // camera, back to back.
    if (*projection == Projection::Fisheye && !overrides.projection) {
        const StereoLayout s = stereo.value_or(StereoLayout::Mono);
        // The aspect of one eye: an untagged 3840x1920 gives 2 / 1 = 2, so two lenses, while with
        // a side-by-side tag it gives 2 / 2 = 1 and stays a single fisheye per eye.
        const double eye = FrameAspect(info) / FrameFor(1, s);
        if (Ratio(eye, 2)) projection = Projection::DualFisheye;
    }
    // Has to follow the step above: 3840x1920 is mono as two lenses but would be side by side as a
    // single fisheye.
    if (!stereo) {
        stereo = StereoByShape(*projection, info);
        if (!stereo) stereo = StereoLayout::Mono;
        d.stereoRule = shapeRule;
    }

    d.layout.projection = *projection;
    d.layout.stereo = *stereo;
    // The options beat the name tag; spherical metadata has no say in the field of view.
    d.layout.fovDegrees = overrides.fovDegrees ? *overrides.fovDegrees : tags.fov.value_or(180);
    // The heading belongs to the metadata's projection and is dropped when an option overrules it.
    // The comparison relies on the exact rule text set above, so both must change together.
    d.layout.yawDegrees =
        meta.projection && d.projectionRule == "the spherical metadata" ? meta.yaw : 0;
    return d;
}

// Builds a line such as "fisheye 190 degrees, side-by-side (projection from the name tag
// _fisheye190; stereo from the name tag _SBS)". Angles are rounded to whole degrees for the text
// alone.
std::string LayoutDecision::Describe() const {
    std::string what(ProjectionName(layout.projection));
    if (layout.projection == Projection::Fisheye || layout.projection == Projection::DualFisheye) {
        what += Fmt(" {0} degrees", static_cast<int>(std::lround(layout.fovDegrees)));
    }
    what += Fmt(", {0}", StereoName(layout.stereo));
    if (layout.yawDegrees != 0) {
        what += Fmt(", heading {0} degrees", static_cast<int>(std::lround(layout.yawDegrees)));
    }
    return Fmt("{0} (projection from {1}; stereo from {2})", what, projectionRule, stereoRule);
}

// Whole-number halving: of a 1921 wide side-by-side frame, an eye gets 960 columns and the odd one
// is left out. EyeHeight treats rows alike.
int EyeWidth(const MovieLayout& layout, int frameWidth) {
    return layout.stereo == StereoLayout::SideBySide ? frameWidth / 2 : frameWidth;
}

int EyeHeight(const MovieLayout& layout, int frameHeight) {
    return layout.stereo == StereoLayout::TopBottom ? frameHeight / 2 : frameHeight;
}

namespace {
struct ProjectionNameEntry {
    Projection projection;
    std::string_view name;
};
// Read in both directions, so a name that ProjectionName gives is accepted by ParseProjection. A
// new projection needs an entry here, or it is reported under the fallback name.
constexpr ProjectionNameEntry kProjectionNames[] = {
    {Projection::Equirect360, "equirect"},   {Projection::Equirect180, "equirect180"},
    {Projection::Fisheye, "fisheye"},        {Projection::DualFisheye, "dual-fisheye"},
    {Projection::Cubemap3x2, "cubemap"},     {Projection::Cubemap6x1, "cubemap-6x1"},
    {Projection::EquiAngularCubemap, "eac"}, {Projection::Flat, "flat"},
};
}  // namespace

std::string_view ProjectionName(Projection projection) {
    for (const auto& e : kProjectionNames) {
        if (e.projection == projection) return e.name;
    }
    return "equirect";
}

// The match is exact, capitals included; an unknown name gives an empty result and leaves the
// reaction to the caller.
std::optional<Projection> ParseProjection(std::string_view name) {
    for (const auto& e : kProjectionNames) {
        if (e.name == name) return e.projection;
    }
    return std::nullopt;
}

std::string_view StereoName(StereoLayout stereo) {
    return stereo == StereoLayout::TopBottom    ? "top-bottom"
           : stereo == StereoLayout::SideBySide ? "side-by-side"
                                                : "mono";
}

// Accepts exactly the three names StereoName returns, so the two must be changed together.
std::optional<StereoLayout> ParseStereo(std::string_view name) {
    if (name == "mono") return StereoLayout::Mono;
    if (name == "top-bottom") return StereoLayout::TopBottom;
    if (name == "side-by-side") return StereoLayout::SideBySide;
    return std::nullopt;
}

}  // namespace engine::video
