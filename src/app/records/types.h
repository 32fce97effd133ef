#pragma once
// The enums shared by the whole application. All are 32-bit integers in memory, on the wire and
// in the JSON files, so their values never change.
#include <cstdint>

namespace Types {

enum class LanguageType : int32_t {
    None = -1,
    TraditionalChinese = 0,
    English = 1,
    Spanish = 2,
    SimplifiedChinese = 3,
};

enum class RegionType : int32_t {
    None = -1,
    NorthAmerica = 0,
    Other = 1,
};

// Mono is the single-lens viewer, Multi the viewer with a lens per eye.
enum class LensType : int32_t {
    None = -1,
    Mono = 0,
    Multi = 1,
};

// All is the absence of a category filter in the catalogue browser; entries carry Clearward or Fun.
enum class MovieListCategoryID : int32_t {
    All = 0,
    Clearward = 1,
    Fun = 2,
};

enum class SoundType : int32_t {
    Over = 0,
    Click = 1,
};

}  // namespace Types
