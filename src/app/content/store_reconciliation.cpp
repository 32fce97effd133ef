/*
 * Works out what to do about differences between the recorded list and a folder listing, as an
 * ordered plan. Leftover temporaries go into a list of their own. The .mp4 files and folders are
 * then looked up by name in two indexes of the list, one for plain and one for custom movies. A
 * match marks its entry as found, so unmatched names become deletions or records and unmarked
 * entries become drop candidates.
 */
#include "app/content/store_reconciliation.h"

#include <string_view>
#include <unordered_map>

#include "app/records/file_naming.h"
#include "engine/core/files.h"

namespace Services {
namespace {

using Kind = ReconcileAction::Kind;
using Folder = ReconcileAction::Folder;

// The size test must come first: the subtraction is unsigned, so for "a" and ".mp4" it would wrap
// and substr would throw. The comparison is case-sensitive.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The index stays 0 here; it means something only for DropIfMissing, where the caller sets it
// afterwards.
ReconcileAction Action(Kind kind, Folder folder, const std::string& name, bool custom = false) {
    ReconcileAction action;
    action.kind = kind;
    action.folder = folder;
    action.name = name;
    action.custom = custom;
    return action;
}

void PlanTemporaries(const StoreFolderListing& folders, std::vector<ReconcileAction>& out) {
    // Interrupted downloads, and files of the atomic writer that a killed process left behind.
    for (const auto& name : folders.movieFiles) {
        if (EndsWith(name, Models::kTempDownloadExtension) || engine::files::IsAtomicTempName(name))
            out.push_back(Action(Kind::DeleteFile, Folder::Movies, name));
    }
    for (const auto& name : folders.dataFiles) {
        if (engine::files::IsAtomicTempName(name))
            out.push_back(Action(Kind::DeleteFile, Folder::Data, name));
    }
    for (const auto& name : folders.thumbFiles) {
        if (engine::files::IsAtomicTempName(name))
            out.push_back(Action(Kind::DeleteFile, Folder::Thumbs, name));
    }
    // Half-unpacked archives (the unpacker's working folders).
    for (const auto& name : folders.movieDirs) {
        if (Models::IsUnpackingFolderName(name))
            out.push_back(Action(Kind::DeleteFolder, Folder::Movies, name));
    }
}

}  // namespace

ReconcilePlan PlanReconciliation(const std::vector<Models::MovieFile>& list,
                                 const StoreFolderListing& folders, bool storeUnreadable) {
    ReconcilePlan plan;
    PlanTemporaries(folders, plan.temporaries);

    std::vector<std::string> files;
    for (const auto& name : folders.movieFiles) {
        if (EndsWith(name, ".mp4")) files.push_back(name);
    }
    // The unpacker's working folders are gone by now.
    std::vector<std::string> dirs;
    for (const auto& name : folders.movieDirs) {
        // The same test as in PlanTemporaries, negated, so a working folder is not planned for
        // deletion twice, nor recorded as a custom movie when the store was unreadable.
        if (!Models::IsUnpackingFolderName(name)) dirs.push_back(name);
    }
    plan.movieFiles = files.size();
    plan.movieDirs = dirs.size();

    // The first entry of each kind and name, looked up by name.
    std::unordered_map<std::string, size_t> plainIndex, customIndex;
    for (size_t i = 0; i < list.size(); ++i) {
        auto& index = list[i].is_custom_movie ? customIndex : plainIndex;
        // emplace leaves an existing key alone: with plain entries "a.mp4" at 0 and 3 the index
        // holds 0, so entry 3 is not marked found and ends as DropIfMissing.
        index.emplace(list[i].movie, i);
    }
    std::vector<bool> found(list.size(), false);
    auto match = [&](const std::string& name, bool custom) {
        const auto& index = custom ? customIndex : plainIndex;
        auto it = index.find(name);
        if (it == index.end()) return false;
        found[it->second] = true;
        return true;
    };
    for (const auto& name : files) {
        if (match(name, false)) continue;
        plan.actions.push_back(storeUnreadable ? Action(Kind::Record, Folder::Movies, name, false)
                                               : Action(Kind::DeleteFile, Folder::Movies, name));
    }
    for (const auto& name : dirs) {
        if (match(name, true)) continue;
        plan.actions.push_back(storeUnreadable ? Action(Kind::Record, Folder::Movies, name, true)
                                               : Action(Kind::DeleteFolder, Folder::Movies, name));
    }
    // An archive whose unpack was cut short: no store entry has its name.
    if (!storeUnreadable) {
        for (const auto& name : folders.movieFiles) {
            if (!EndsWith(name, ".zip")) continue;
            bool listed = false;
            // Entries of both kinds count here, so an archive's name on a custom entry protects it
            // as well.
            for (const auto& file : list) listed = listed || file.movie == name;
            if (!listed) plan.actions.push_back(Action(Kind::DeleteFile, Folder::Movies, name));
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (found[i]) continue;
        ReconcileAction drop =
            Action(Kind::DropIfMissing, Folder::Movies, list[i].movie, list[i].is_custom_movie);
        // A position in the list as it was passed in. Erasing an entry shifts the later ones, so
        // carrying out these ascending indexes has to allow for that.
        drop.index = i;
        plan.actions.push_back(std::move(drop));
    }
    return plan;
}

}  // namespace Services
