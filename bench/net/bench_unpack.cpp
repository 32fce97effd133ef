// Unpacking a large archive with the unzip stand-in, against the `unzip` command on the same
// archive in the same run (both read it from the page cache). One archive with stored entries,
// one deflated. Size: SPHERECAST_BENCH_BYTES (default 1 GiB of entry data).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "bench_common.h"
#include "platform/unzip/zipper.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 32;

// Writes the entry data as files first, so libzip streams them instead of holding them in memory.
bool MakeArchive(const fs::path& dir, const std::string& zipPath, uint64_t bytes, bool deflate) {
    const fs::path src = dir / "src";
    fs::create_directories(src);
    std::vector<char> buf(1 << 20);
    // The seed carries on from entry to entry, so no entry repeats another's bytes, and its fixed
    // start gives both archives the same data on each run.
    uint64_t seed = 11;
    int err = 0;
    zip_t* za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (int i = 0; i < kEntries; ++i) {
        std::string name = "s";
        name += std::to_string(i);
        name += ".mp4";
        const std::string file = (src / name).string();
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Integer division drops a remainder below 32 bytes. The default 1 GiB gives 32 entries of
        // 32 MiB, each written as 32 full buffers.
        const uint64_t size = bytes / kEntries;
        for (uint64_t done = 0; done < size;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), size - done));
            scbench::FillCompressible(buf.data(), n, seed);
            if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n)) break;
            done += n;
        }
        ::close(fd);
        // Start 0 and length -1 take the whole file. libzip reads it only in zip_close, so the
        // files under src must stay in place until then.
        zip_source_t* s = zip_source_file(za, file.c_str(), 0, -1);
        const zip_int64_t index = zip_file_add(za, ("media/" + name).c_str(), s, 0);
        if (index < 0) return false;
        // Level 1 is the fastest deflate setting, which keeps building the archive short; stored
        // entries have no use for it.
        zip_set_file_compression(za, index, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
    }
    static const char manifest[] = R"({"sections":[]})";
    // libzip keeps the pointer without copying, and the final 0 tells it not to free the array, so
    // the bytes must outlive zip_close. The minus 1 leaves out the terminating NUL.
    zip_file_add(za, "manifest.json", zip_source_buffer(za, manifest, sizeof manifest - 1, 0), 0);
    // The archive is written here, so src can be removed only after this call.
    const bool ok = zip_close(za) == 0;
    fs::remove_all(src);
    return ok;
}

void BM_Unpack(benchmark::State& state) {
    const bool deflate = state.range(0) != 0;
    const uint64_t bytes = scbench::BenchBytes();
    const fs::path dir =
        fs::temp_directory_path() / ("spherecast-bench-unpack-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string zip = (dir / "movie.zip").string();
    if (!MakeArchive(dir, zip, bytes, deflate)) {
        state.SkipWithError("cannot build the archive");
        fs::remove_all(dir);
        return;
    }
    const std::string out = (dir / "movie").string();
    double bestUnzip = 1e9, bestOurs = 1e9;
    for (auto _ : state) {
        // This time includes starting the shell and the unzip process, which the in-process call
        // below does not pay.
        const double unzip = scbench::TimeCommand("unzip -qq -o '" + zip + "' -d '" + out + "'");
        // Removed outside both timed spans, so each unpacking creates its files anew instead of
        // overwriting.
        fs::remove_all(out);
        if (unzip < 0) {
            state.SkipWithError("unzip failed");
            break;
        }
        bestUnzip = std::min(bestUnzip, unzip);

        const auto start = std::chrono::steady_clock::now();
        engine::Status s = platform::Zipper::Unzip(zip, out);
        const double ours = scbench::Seconds(start);
        // With manual time only this span counts as the iteration, not the unzip command or the
        // removals.
        state.SetIterationTime(ours);
        bestOurs = std::min(bestOurs, ours);
        fs::remove_all(out);
        if (!s) {
            state.SkipWithError(s.error().c_str());
            break;
        }
    }
    state.counters["MiB_per_s"] = bytes / 1048576.0 / bestOurs;
    state.counters["unzip_MiB_per_s"] = bytes / 1048576.0 / bestUnzip;
    // Above 1 means ours is faster: 6 s for unzip against 3 s for ours gives 2.
    state.counters["speed_ratio_to_unzip"] = bestUnzip / bestOurs;
    fs::remove_all(dir);
}

// The fixed count spares the trial runs that would otherwise build the archive again each time.
BENCHMARK(BM_Unpack)->ArgName("deflate")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
