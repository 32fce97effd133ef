#pragma once
// The local movie store's reconciliation as a plan: from the recorded list and a listing of the
// folders alone (no disk), what to delete, what to record and which entries to drop. The store
// (movie_file_manager.h) lists the folders, carries the plan out and saves the list.
#include <cstddef>
#include <string>
#include <vector>

#include "app/records/movie_file.h"

namespace Services {

// The folders the reconciliation looks at, by name (no paths).
struct StoreFolderListing {
    std::vector<std::string> movieFiles, movieDirs, dataFiles, thumbFiles;
};

struct ReconcileAction {
    enum class Kind {
        DeleteFile,    // name in folder
        DeleteFolder,  // name in the movie folder
        // A movie on disk that the list does not name, while the store file was unreadable:
        // nothing shows it to be stale, so it is kept and gets an entry (custom: a folder).
        Record,
        // The listing does not show the movie of entry index: drop the entry unless the disk has
        // it (the listing may be older than the disk, and counts only .mp4 files and folders as
        // movies).
        DropIfMissing,
    };
    enum class Folder { Movies, Data, Thumbs };

    Kind kind = Kind::DeleteFile;
    Folder folder = Folder::Movies;
    std::string name;
    bool custom = false;
    size_t index = 0;

    bool operator==(const ReconcileAction&) const = default;
};

struct ReconcilePlan {
    // Leftovers of interrupted work, removed first: download and atomic-write temporaries in
    // the movie, data and thumbnail folders, and the unpacker's working folders.
    std::vector<ReconcileAction> temporaries;
    // The movies the folder holds (.mp4 files; folders but the unpacker's), for the log.
    size_t movieFiles = 0;
    size_t movieDirs = 0;
    // Then, in order: each .mp4 file and folder the list does not know (deleted, or recorded
    // when the store was unreadable), archives no entry names (deleted, unless the store was
    // unreadable), and the entries the listing does not show.
    std::vector<ReconcileAction> actions;
};

// An entry stands for the first .mp4 file (plain) or folder (custom) of its name; later entries
// of the same kind and name stand for nothing in the listing.
ReconcilePlan PlanReconciliation(const std::vector<Models::MovieFile>& list,
                                 const StoreFolderListing& folders, bool storeUnreadable);

}  // namespace Services
