// The store's reconciliation plan from a table of lists and folder listings, without a disk.
// (movie_file_manager_test.cpp runs the same rules on real folders.)
#include "app/content/store_reconciliation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Services::PlanReconciliation;
using Services::ReconcileAction;
using Services::StoreFolderListing;
using Kind = ReconcileAction::Kind;
using Folder = ReconcileAction::Folder;

// Gives PlanReconciliation a store list, a listing of the folders and a flag for an unreadable
// store, and compares the plan it returns. The plan holds leftovers to remove, then the actions on
// movies and entries, and the number of movie files and folders seen. Nothing is carried out here:
// DropIfMissing leaves the last word to a look at the disk when the plan is executed. The helpers
// build list entries and expected actions, and Describe makes a failed comparison readable.
Models::MovieFile Plain(const std::string& name) {
    Models::MovieFile file;
    file.movie = name;
    return file;
}
Models::MovieFile Custom(const std::string& name) {
    Models::MovieFile file = Plain(name);
    file.is_custom_movie = true;
    return file;
}

// The index keeps its default, since these actions concern a thing on disk and not a list entry.
ReconcileAction Act(Kind kind, const std::string& name, Folder folder = Folder::Movies,
                    bool custom = false) {
    ReconcileAction action;
    action.kind = kind;
    action.folder = folder;
    action.name = name;
    action.custom = custom;
    return action;
}
// The index is the entry's position in the list given to the planner, before anything is removed.
// The custom flag tells whether a folder or a file has to be missing.
ReconcileAction Drop(size_t index, const std::string& name, bool custom = false) {
    ReconcileAction action = Act(Kind::DropIfMissing, name, Folder::Movies, custom);
    action.index = index;
    return action;
}

// Kind and folder are printed as enumerator numbers, so a failure has to be read against the order
// of the two enums.
std::string Describe(const std::vector<ReconcileAction>& actions) {
    std::string out;
    for (const ReconcileAction& a : actions) {
        out += "[" + std::to_string(static_cast<int>(a.kind)) + " " +
               std::to_string(static_cast<int>(a.folder)) + " " + a.name +
               (a.custom ? " custom" : "") + " #" + std::to_string(a.index) + "] ";
    }
    return out;
}

// The suffix has 16 hex digits between its dots. A plain ".part" ending is not enough to count as
// a leftover, as "c.part" shows in the last test.
const std::string kPart = ".0123456789abcdef.part";

TEST(StoreReconciliation, PlansFromTheListAndTheListingAlone) {
    struct Case {
        const char* name;
        std::vector<Models::MovieFile> list;
        StoreFolderListing folders;
        bool unreadable;
        std::vector<ReconcileAction> actions;
        // These count what the listing shows before any deletion: with stray.mp4 and a.mp4 the
        // count is 2 although the first is to be deleted. Archives and other files do not count.
        size_t movieFiles, movieDirs;
    };
    // The order of the actions is part of the result: file deletions, folder deletions, then drops
    // by rising index. With a.mp4 listed twice, the first entry uses up the file and the second
    // becomes Drop(1). A zip does not stand for its entry, so named.zip is kept on disk while
    // Drop(0) is still planned. With an unreadable store, things on disk without an entry become
    // Record actions, and cut.zip is left alone.
    const Case cases[] = {
        {"list and folder agree: nothing to do",
         {Plain("a.mp4"), Custom("story")},
         {{"a.mp4"}, {"story"}, {}, {}},
         false,
         {},
         1,
         1},
        {"unknown movies are deleted, files before folders",
         {Plain("a.mp4")},
         {{"stray.mp4", "a.mp4"}, {"old_story"}, {}, {}},
         false,
         {Act(Kind::DeleteFile, "stray.mp4"), Act(Kind::DeleteFolder, "old_story")},
         2,
         1},
        {"entries the listing does not show are dropped if the disk agrees",
         {Plain("gone.mp4"), Custom("gone_story"), Plain("here.mp4")},
         {{"here.mp4"}, {}, {}, {}},
         false,
         {Drop(0, "gone.mp4"), Drop(1, "gone_story", true)},
         1,
         0},
        {"a plain entry does not stand for a folder, nor a custom one for a file",
         {Custom("x.mp4"), Plain("story")},
         {{"x.mp4"}, {"story"}, {}, {}},
         false,
         {Act(Kind::DeleteFile, "x.mp4"), Act(Kind::DeleteFolder, "story"), Drop(0, "x.mp4", true),
          Drop(1, "story")},
         1,
         1},
        {"a repeated entry stands for nothing: the disk decides",
         {Plain("a.mp4"), Plain("a.mp4")},
         {{"a.mp4"}, {}, {}, {}},
         false,
         {Drop(1, "a.mp4")},
         1,
         0},
        {"an archive no entry names is deleted; one named by any entry is kept",
         {Plain("named.zip"), Custom("story.zip")},
         {{"cut.zip", "named.zip", "story.zip"}, {}, {}, {}},
         false,
         {Act(Kind::DeleteFile, "cut.zip"), Drop(0, "named.zip"), Drop(1, "story.zip", true)},
         0,
         0},
        {"other files are neither movies nor deleted",
         {},
         {{"notes.txt", "a.MP4"}, {}, {}, {}},
         false,
         {},
         0,
         0},
        {"an unreadable store records what is on disk and deletes nothing",
         {Plain("known.mp4")},
         {{"stray.mp4", "known.mp4", "cut.zip"}, {"story"}, {}, {}},
         true,
         {Act(Kind::Record, "stray.mp4"), Act(Kind::Record, "story", Folder::Movies, true)},
         2,
         1},
        {"an empty folder drops every entry the disk does not have",
         {Plain("a.mp4")},
         {},
         true,
         {Drop(0, "a.mp4")},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = PlanReconciliation(c.list, c.folders, c.unreadable);
        EXPECT_EQ(plan.actions, c.actions) << Describe(plan.actions);
        // No name in the table has a leftover's form, so anything here would be a movie mistaken
        // for one.
        EXPECT_TRUE(plan.temporaries.empty()) << Describe(plan.temporaries);
        EXPECT_EQ(plan.movieFiles, c.movieFiles);
        EXPECT_EQ(plan.movieDirs, c.movieDirs);
    }
}

// Leftovers of interrupted work go first, whatever the store says, and in every folder; the
// unpacker's folders are not counted as movies.
TEST(StoreReconciliation, RemovesLeftoversFirstWhetherOrNotTheStoreWasReadable) {
    StoreFolderListing folders;
    // Of these four only a.mp4 counts as a movie. The .tmp and the long suffix mark leftovers,
    // while c.part is neither deleted nor counted.
    folders.movieFiles = {"a.mp4.tmp", "a.mp4", "b.mp4" + kPart, "c.part"};
    folders.movieDirs = {"story.unpacking-ab12cd", "story"};
    folders.dataFiles = {"movie_files.json" + kPart, "config.json"};
    folders.thumbFiles = {"a.png" + kPart, "a.png"};
    // The expected order is files from the movie, data and thumb folders, then the unpacker's
    // folder.
    const std::vector<ReconcileAction> leftovers = {
        Act(Kind::DeleteFile, "a.mp4.tmp"),
        Act(Kind::DeleteFile, "b.mp4" + kPart),
        Act(Kind::DeleteFile, "movie_files.json" + kPart, Folder::Data),
        Act(Kind::DeleteFile, "a.png" + kPart, Folder::Thumbs),
        Act(Kind::DeleteFolder, "story.unpacking-ab12cd"),
    };
    // Both movies on disk are in the list, so neither value of the flag gives rise to an action,
    // and the leftovers must be the same both times.
    for (bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable store" : "readable store");
        const auto plan =
            PlanReconciliation({Plain("a.mp4"), Custom("story")}, folders, unreadable);
        EXPECT_EQ(plan.temporaries, leftovers) << Describe(plan.temporaries);
        EXPECT_EQ(plan.actions, std::vector<ReconcileAction>{}) << Describe(plan.actions);
        EXPECT_EQ(plan.movieFiles, 1u);
        // The listing has two folders, but the one still being unpacked is left out of the count.
        EXPECT_EQ(plan.movieDirs, 1u);
    }
}

}  // namespace
