#pragma once
// A menu run whose content comes through the fault-injecting loopback server, with a movie
// stored before the run, and the checks of what a run leaves on disk: the store whole and
// reconciled with the movie folder, every stored file equal to the server's, no temporary file.
#include <memory>
#include <string>
#include <vector>

#include "e2e/fault_server.h"
#include "e2e/menu_run.h"

namespace e2e {

// A thumbnail of the menu's first page and what pressing it downloads.
struct FirstPageMovie {
    int index;           // among the page's thumbnails
    const char* title;   // as "PressMovie" logs it
    const char* name;    // the stored name: a file of the movie folder, or a branching folder
    const char* served;  // the path the download requests
    bool branching;
};

// The first page of the demo catalogue (English, Other), in the list's order.
const std::vector<FirstPageMovie>& FirstPage();
const FirstPageMovie& FirstPageByName(const std::string& name);

// list-buttons and gaze-at name a thumbnail by this path.
std::string ThumbnailPath(int index);
// Script lines that wait for the menu with its list shown.
std::string ToTheMenuScript();
// Script lines that press the movie and answer the network error's message box; the menu is
// shown again at the end.
std::string FailedPressScript(const FirstPageMovie& movie);

class DownloadFaultRun : public MenuRun {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Changes the demo content before the references are taken from it.
    virtual void PrepareContent() {}

    // Starts the fault server on the content and points host settings at it.
    void StartFaultServer();
    // Leaves a movie stored as a finished download does: its file (or unpacked folder) in the
    // movie folder and its entry in movie_files.json.
    void StoreBefore(const FirstPageMovie& movie);
    // Starts the binary headless on the script without waiting for it.
    void StartApp(const std::string& script);
    // Waits for the started binary; its exit status (-1 when it had to be killed).
    int WaitApp(double seconds);

    std::string MovieDir() const { return dir / "cache/movie"; }
    std::string StoreText() const { return ReadFile(dir / "data/movie_files.json"); }
    // The names movie_files.json lists (empty when it is missing); a failure when it is not
    // whole.
    std::vector<std::string> StoredNames() const;
    // Temporary files and working folders anywhere below the data and cache folders.
    std::vector<std::string> TemporaryFiles() const;
    // Every listed movie is whole (equal to the server's file or archive), the movie folder holds
    // nothing the store does not list, every thumbnail equals the server's, and no temporary
    // file is left.
    void ExpectStoreWholeAndReconciled() const;
    // Mounts a tmpfs of this size on the movie folder; false (with the reason) when the system
    // does not allow it.
    bool MountSmallMovieFolder(const std::string& size, std::string* reason);

    std::unique_ptr<FaultServer> faults;
    ChildProcess app;

  private:
    // The content's branching archive unpacked, to compare stored sections with.
    std::string ReferenceFolder(const std::string& name) const;
    bool _mounted = false;
};

}  // namespace e2e
