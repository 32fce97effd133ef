// The GL driver preload: which files it picks for which environment, where it finds Mesa's
// driver, and a real preload on this machine's GL stack.
#include "engine/sdl_frontend/gl_driver_preload.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/test_support.h"

namespace engine::sdl {
namespace {

// The stream is a temporary, closed when the statement ends, so the file is on disk once Touch
// returns. Its text cannot be loaded as a library, so a search that returns its path has not
// required a loadable driver.
void Touch(const std::string& path) {
    std::ofstream(path) << "not a library";
}

// mkdir makes one level only, so a parent folder has to be made before its children. A failed
// assertion leaves this helper alone, not the calling test, though the test is marked as failed.
void MakeFolder(const std::string& path) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

TEST(GlDriverPreloadTest, FilesFollowTheContextsApiTheVendorAndSdlsGlLibrary) {
    struct Case {
        const char* name;
        const char* forceEgl;
        const char* glxVendor;
        const char* eglVendorFiles;
        const char* sdlDriver;
        std::vector<std::string> expected;
        bool mesaLast;
    };
    const std::vector<Case> cases = {
        {"nothing set: EGL",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         {"libGL.so.1", "libEGL.so.1", "libEGL_mesa.so.0"},
         true},
        {"EGL asked for",
         "1",
         nullptr,
         nullptr,
         nullptr,
         {"libGL.so.1", "libEGL.so.1", "libEGL_mesa.so.0"},
         true},
        {"EGL, a GLX vendor named",
         nullptr,
         "nvidia",
         nullptr,
         nullptr,
         {"libGL.so.1", "libEGL.so.1", "libEGL_mesa.so.0"},
         true},
        {"EGL, other EGL vendors named",
         nullptr,
         nullptr,
         "/etc/egl/10_other.json",
         nullptr,
         {"libGL.so.1", "libEGL.so.1"},
         false},
        {"GLX", "0", nullptr, nullptr, nullptr, {"libGL.so.1", "libGLX_mesa.so.0"}, true},
        {"GLX, mesa named",
         "0",
         "mesa",
         nullptr,
         nullptr,
         {"libGL.so.1", "libGLX_mesa.so.0"},
         true},
        {"GLX, empty vendor", "0", "", nullptr, nullptr, {"libGL.so.1", "libGLX_mesa.so.0"}, true},
        {"GLX, another vendor", "0", "nvidia", nullptr, nullptr, {"libGL.so.1"}, false},
        {"another GL library for SDL", nullptr, nullptr, nullptr, "/opt/gl/libGL.so", {}, false},
        {"another GL library, GLX", "0", "nvidia", nullptr, "/opt/gl/libGL.so", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreloadEnvironment environment;
        environment.forceEgl = c.forceEgl;
        environment.vendorName = c.glxVendor;
        environment.eglVendorFiles = c.eglVendorFiles;
        environment.sdlGlDriver = c.sdlDriver;
        const std::vector<PreloadFile> files = ChoosePreloadFiles(environment);
        std::vector<std::string> paths;
        for (const PreloadFile& f : files) paths.push_back(f.path);
        EXPECT_EQ(paths, c.expected);
        for (const PreloadFile& f : files) {
            // SDL opens its libraries local: the preload must not make their symbols global.
            EXPECT_EQ(f.flags & RTLD_GLOBAL, 0) << f.path;
        }
        if (!files.empty()) {
            EXPECT_EQ(files.back().mesaVendor, c.mesaLast);
        }
    }
}

TEST(GlDriverPreloadTest, DriverIsTheFirstFileMesaWouldFind) {
    sctest::TempDir dir;
    const std::string a = dir / "a", b = dir / "b", mesa = dir / "lib";
    MakeFolder(a);
    MakeFolder(b);
    MakeFolder(b + "/tls");
    MakeFolder(mesa);
    MakeFolder(mesa + "/dri");
    Touch(b + "/swrast_dri.so");
    Touch(mesa + "/dri/swrast_dri.so");

    PreloadEnvironment environment;
    // No path set: the "dri" folder beside Mesa's vendor library.
    EXPECT_EQ(ChooseDriverFile(environment, mesa), mesa + "/dri/swrast_dri.so");
    // No vendor folder and a folder that does not exist both give the empty string, the answer for
    // "no driver found".
    EXPECT_EQ(ChooseDriverFile(environment, ""), "");
    EXPECT_EQ(ChooseDriverFile(environment, dir / "nowhere"), "");

    // A path set: its folders in order, Mesa's own folder no longer looked at.
    std::string path = a + ":" + b;
    // Folder a holds no driver, so the search has to go on to b. The driver in Mesa's folder still
    // exists, which shows that a set path replaces that folder.
    environment.driversPath = path.c_str();
    EXPECT_EQ(ChooseDriverFile(environment, mesa), b + "/swrast_dri.so");
    // The two colons leave empty entries after a. They must not bring Mesa's folder back into the
    // search, so the result is empty.
    std::string onlyA = a + "::";
    environment.driversPath = onlyA.c_str();
    EXPECT_EQ(ChooseDriverFile(environment, mesa), "");

    // The "tls" subfolder comes first, as in Mesa's own search.
    Touch(b + "/tls/swrast_dri.so");
    // Folder b now holds both files, so this result shows a preference for "tls" and not just a
    // fallback.
    environment.driversPath = path.c_str();
    EXPECT_EQ(ChooseDriverFile(environment, mesa), b + "/tls/swrast_dri.so");
}

TEST(GlDriverPreloadTest, LoadsThisMachinesMesaOnceAndFinishesTwice) {
    PreloadEnvironment environment = PreloadEnvironment::FromProcess();
    const std::vector<PreloadFile> files = ChoosePreloadFiles(environment);
    // The empty check has to come first, since back() needs at least one file.
    if (files.empty() || !files.back().mesaVendor) GTEST_SKIP() << "another GL vendor is set";
    const std::string vendor = files.back().path;
    // RTLD_NOLOAD gives a handle only if the library is already in the process; the second dlopen
    // really loads it. The handle is not closed, so the vendor library stays loaded and the checks
    // below look at libGL and the driver instead.
    if (!dlopen(vendor.c_str(), RTLD_LAZY | RTLD_NOLOAD) && !dlopen(vendor.c_str(), RTLD_LAZY))
        GTEST_SKIP() << "no Mesa on this machine";

    StartGlDriverPreload();
    StartGlDriverPreload();  // a second start does nothing
    FinishGlDriverPreload();
    // A repeated finish has to return too, before the checks look at what is loaded.
    FinishGlDriverPreload();
    // With RTLD_NOLOAD this only asks whether the library is present, so the check cannot pass by
    // loading it itself.
    EXPECT_NE(dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    // The driver itself: some Mesa installation names it on this machine.
    bool driverLoaded = false;
    // One folder with a loaded driver is enough, as distributions keep Mesa's drivers in different
    // places.
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri", "/lib/x86_64-linux-gnu/dri",
                               "/usr/lib64/dri", "/usr/lib/dri"}) {
        const std::string file = std::string(folder) + "/swrast_dri.so";
        if (dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD)) driverLoaded = true;
    }
    EXPECT_TRUE(driverLoaded);
}

}  // namespace
}  // namespace engine::sdl
