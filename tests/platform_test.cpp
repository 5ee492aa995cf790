// What the base library's platform files promise above the system calls they wrap: which kinds
// of file open, the errors callers tell apart, that nothing waits on a FIFO, and which changes of
// a folder are told.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/errorreason.h"
#include "base/files.h"
#include "base/folderwatch.h"
#include "base/paths.h"
#include "base/workingfolder.h"
#include "jpegwriter.h"

using namespace glancework;
using glancework::testing::makeSocket;
using glancework::testing::TempFolder;
using glancework::testing::writeFile;

namespace {

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// make puts the entry at a path that is free until then. Both errors are errno values, 0 for
// success. They are kept apart because a folder has a kind without any error, yet gives EISDIR
// when opened as a file.
struct KindCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    int openError; // of RegularFile
    PathKind kind;
    int kindError; // of pathKind
};

// gtest finds this function through the namespace of its argument, so it has to stay in the one
// that holds KindCase.
void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

class PathKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PathKinds, OnlyARegularFileOpensAndNothingWaits)
{
    const KindCase& c = GetParam();
    TempFolder temp;
    const std::string path = temp.path() + "/entry";
    c.make(path);

    const RegularFile file(path);
    // The system lets a folder be opened for reading, so the EISDIR expected for it has to come
    // from a check of the entry's kind.
    EXPECT_EQ(file.error(), c.openError);
    EXPECT_EQ(static_cast<bool>(file), c.openError == 0);
    // No errno has this value, so a call that forgets to set the error is noticed even where 0 is
    // expected.
    int error = -1;
    EXPECT_EQ(pathKind(path, error), c.kind);
    EXPECT_EQ(error, c.kindError);
}

// Links are followed: one to a file opens and counts as a regular file, one to nothing gives
// ENOENT like a name that is not there. pathKind reports a FIFO and a socket as Other without an
// error, though RegularFile refuses both.
INSTANTIATE_TEST_SUITE_P(Entries, PathKinds,
    ::testing::Values(
        KindCase{"regular file", [](const std::string& p) { std::ofstream(p) << "5\n"; }, 0, PathKind::RegularFile, 0},
        KindCase{"empty file", [](const std::string& p) { std::ofstream{p}; }, 0, PathKind::RegularFile, 0},
        KindCase{"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }, EISDIR, PathKind::Folder, 0},
        // Opening a FIFO for reading would wait for a writer that never comes.
        KindCase{"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, EACCES, PathKind::Other, 0},
        KindCase{"socket", [](const std::string& p) { makeSocket(p); }, ENXIO, PathKind::Other, 0},
        KindCase{"nothing", [](const std::string&) {}, ENOENT, PathKind::Unreachable, ENOENT},
        KindCase{"link to nothing", [](const std::string& p) { ::symlink("missing", p.c_str()); }, ENOENT,
                 PathKind::Unreachable, ENOENT},
        KindCase{"link to a file",
                 [](const std::string& p) {
                     // The target lies beside the entry in the same temporary folder. The unnamed
                     // stream closes at the end of its statement, so the file is complete before
                     // the link is made.
                     std::ofstream(p + "-target") << "x";
                     ::symlink((p + "-target").c_str(), p.c_str());
                 },
                 0, PathKind::RegularFile, 0}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
        // gtest allows only letters, digits and underscores in test names, so "link to a file"
        // becomes link_to_a_file.
        std::string name = info.param.name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

TEST(RegularFile, ReadsUpToTheLimitAndOnToTheEnd)
{
    TempFolder temp;
    const std::string path = temp.path() + "/text";
    const std::string bytes(100000, 'x'); // more than one read's buffer
    std::ofstream(path, std::ios::binary) << bytes;

    RegularFile file(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.size(), bytes.size());
    std::string text;
    ASSERT_EQ(file.readAtMost(70000, text), 0);
    EXPECT_EQ(text.size(), 70000u);
    // text ends up with all 100000 bytes, not only the 30000 beyond the first limit. A limit above
    // the file's size is no error.
    ASSERT_EQ(file.readAtMost(200000, text), 0);
    EXPECT_EQ(text, bytes);
}

TEST(RegularFile, HandsOverAStreamAtTheStart)
{
    TempFolder temp;
    const std::string path = temp.path() + "/picture.jpg";
    std::ofstream(path, std::ios::binary) << "\xFF\xD8rest";

    RegularFile file(path);
    ASSERT_TRUE(file);
    // The stream belongs to the caller once released, so it is closed here through fclose. It is
    // declared after file and therefore goes first.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file.releaseAsStream(), &std::fclose);
    ASSERT_NE(stream, nullptr);
    // Three zero bytes for two that are read: the last one ends the string for EXPECT_STREQ.
    char start[3] = {};
    EXPECT_EQ(std::fread(start, 1, 2, stream.get()), 2u);
    EXPECT_STREQ(start, "\xFF\xD8");
}

TEST(WriteNewFile, WritesAFileThatIsNotThereAndLeavesOneThatIs)
{
    TempFolder temp;
    const std::string path = temp.path() + "/Category.ini";
    const std::string first = "12\n";
    ASSERT_EQ(writeNewFile(path, first.data(), first.size()), 0);
    EXPECT_EQ(contentsOf(path), first);

    const std::string second = "99\n";
    // A name already taken gives EEXIST and the old text stays, so a caller can write a default
    // file without looking first whether there is one.
    EXPECT_EQ(writeNewFile(path, second.data(), second.size()), EEXIST);
    EXPECT_EQ(contentsOf(path), first);
    EXPECT_EQ(writeNewFile(temp.path() + "/no/such/file", first.data(), first.size()), ENOENT);

    // Synced, as a sketch is before the journal names it; then the folder's entry.
    ASSERT_EQ(writeNewFile(temp.path() + "/synced", second.data(), second.size(), true), 0);
    EXPECT_EQ(contentsOf(temp.path() + "/synced"), second);
    EXPECT_EQ(writeNewFile(temp.path() + "/synced", first.data(), first.size(), true), EEXIST);
    // Syncing a file does not promise that its entry in the folder reaches the disk; that takes a
    // sync of the folder itself.
    EXPECT_EQ(syncFolder(temp.path()), 0);
    EXPECT_EQ(syncFolder(temp.path() + "/no/such/folder"), ENOENT);
}

TEST(SymbolicLinks, AreMadeReadMovedAndRemovedAsLinks)
{
    TempFolder temp;
    const std::string folder = temp.path() + "/shipped";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string link = temp.path() + "/link";

    // A relative target is looked up from the folder the link is in. So "shipped" leads to the
    // folder made above, and it still would after the link is renamed within temp.
    ASSERT_EQ(makeSymbolicLink("shipped", link), 0);
    EXPECT_EQ(makeSymbolicLink("elsewhere", link), EEXIST);
    EXPECT_TRUE(isSymbolicLink(link));
    EXPECT_FALSE(isSymbolicLink(folder));
    EXPECT_EQ(symbolicLinkTarget(link), "shipped") << "as written, not resolved";
    EXPECT_EQ(symbolicLinkTarget(folder), "");
    EXPECT_TRUE(isFolder(link));
    EXPECT_TRUE(sameFolder(link, folder));

    const std::string moved = temp.path() + "/moved";
    ASSERT_EQ(renamePath(link, moved), 0);
    EXPECT_FALSE(pathExists(link));
    EXPECT_EQ(symbolicLinkTarget(moved), "shipped");
    EXPECT_EQ(renamePath(link, moved), ENOENT);

    ASSERT_EQ(removeFile(moved), 0);
    EXPECT_FALSE(pathExists(moved));
    EXPECT_TRUE(isFolder(folder)) << "the link goes, not what it led to";
    // Some error is enough here: for a folder, unlink gives EISDIR on Linux but EPERM by POSIX.
    EXPECT_NE(removeFile(folder), 0) << "never a folder";
    EXPECT_TRUE(isFolder(folder));
}

TEST(VisibleNames, SaysWhyAFolderCouldNotBeRead)
{
    TempFolder temp;
    std::ofstream(temp.path() + "/shown") << "x";
    std::ofstream(temp.path() + "/.hidden") << "x";
    int error = -1;
    EXPECT_EQ(visibleNames(temp.path(), error), std::vector<std::string>{"shown"});
    EXPECT_EQ(error, 0);
    // An empty list alone could also mean an empty folder; only the error tells the two apart. It
    // is ENOTDIR when the path leads to a file.
    EXPECT_TRUE(visibleNames(temp.path() + "/none", error).empty());
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(visibleNames(temp.path() + "/shown", error).empty());
    EXPECT_EQ(error, ENOTDIR);
}

TEST(Folders, AreMadeAndRemovedWholeWithoutFollowingALinkOut)
{
    TempFolder root;
    const std::string tree = root.path() + "/tree";
    const std::string outside = root.path() + "/outside";
    ASSERT_EQ(makeFolder(tree), 0);
    EXPECT_EQ(makeFolder(tree), EEXIST);
    EXPECT_EQ(makeFolder(root.path() + "/no/such"), ENOENT);
    // removeTree has to find this folder and the file in it too, since a folder that still has
    // entries cannot be removed.
    ASSERT_EQ(makeFolder(tree + "/.hidden"), 0);
    ASSERT_EQ(makeFolder(outside), 0);
    std::ofstream(tree + "/.hidden/a.jpg") << "a";
    std::ofstream(outside + "/kept.txt") << "kept";
    ASSERT_EQ(makeSymbolicLink(outside, tree + "/link"), 0);

    int error = -1;
    std::vector<std::string> names = allNames(tree, error);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "link"})) << "hidden names too";
    EXPECT_EQ(ownKind(tree + "/link"), PathKind::Other) << "a link, not where it leads";
    EXPECT_EQ(pathKind(tree + "/link"), PathKind::Folder);

    // The link must go as an entry of the tree. Going through it would delete kept.txt outside.
    EXPECT_EQ(removeTree(tree), 0);
    EXPECT_FALSE(pathExists(tree));
    EXPECT_EQ(contentsOf(outside + "/kept.txt"), "kept") << "what a link leads to stays";
    EXPECT_EQ(removeTree(tree), 0) << "nothing there is nothing to remove";
    allNames(tree, error);
    EXPECT_EQ(error, ENOENT);
}

TEST(FolderOf, IsTheFolderAPathNamesItsFileIn)
{
    // The answer comes from the path's text; these files need not exist. A bare name lies in the
    // working folder, written as a dot, and a file in the root gets "/" where cutting before the
    // slash would leave nothing.
    EXPECT_EQ(folderOf("/home/ann/.local/journal.sqlite"), "/home/ann/.local");
    EXPECT_EQ(folderOf("/journal.sqlite"), "/");
    EXPECT_EQ(folderOf("journal.sqlite"), ".");
    EXPECT_EQ(folderOf("data/journal.sqlite"), "data");
}

TEST(WorkingFolder, ChangesAndIsReported)
{
    const std::string before = workingFolder();
    ASSERT_FALSE(before.empty());
    TempFolder temp;
    ASSERT_EQ(changeWorkingFolder(temp.path()), 0);
    // Compared as folders, not as text: the system reports the working folder with links resolved,
    // while the temporary path may go through one.
    EXPECT_TRUE(sameFolder(workingFolder(), temp.path()));
    EXPECT_EQ(changeWorkingFolder(temp.path() + "/none"), ENOENT);
    EXPECT_TRUE(sameFolder(workingFolder(), temp.path()));
    // The working folder belongs to the whole process, so without this step later tests would
    // start in the temporary one.
    ASSERT_EQ(changeWorkingFolder(before), 0);
}

struct ReasonCase {
    int error;
    const char* reason; // FOLDER and FILE stand for the paths
};

TEST(ReplacingFailure, SaysWhetherTheFileTheFolderOrTheDiskRefused)
{
    TempFolder temp;
    const std::string file = temp.path() + "/plans.txt";
    std::ofstream(file) << "x";
    const ReasonCase cases[] = {
        // The file itself: immutable, or another user's in a folder with the sticky bit.
        {EPERM, "the file FILE cannot be changed"},
        // A file system mounted on the file (a read-only one is told by the file's own write
        // refusal, which a plain file has not).
        {EBUSY, "the file FILE is mounted from elsewhere and cannot be replaced"},
        {EROFS, "the disk that holds FOLDER is read-only"},
        {EACCES, "Glancework may not write in FOLDER"},
        {ENOSPC, "the disk is full"},
        {ENOENT, "the folder FOLDER cannot be made"},
        {EIO, "input/output error"},
    };
    // The errors are handed in as numbers, so a full disk or a file mounted from elsewhere need
    // not be set up to check its message.
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.error);
        std::string reason = c.reason;
        // Puts the real paths in place of the two words; a reason that holds neither, such as that
        // of ENOSPC, is compared as it stands.
        for (const auto& [name, path] : {std::pair<std::string, std::string>{"FOLDER", temp.path()}, {"FILE", file}}) {
            if (const auto at = reason.find(name); at != std::string::npos)
                reason.replace(at, name.size(), path);
        }
        EXPECT_EQ(replacingFailure(c.error, file), reason);
    }
    // The same EPERM gets another reading here: replacingFailure lays it on the file,
    // writingFailure on the folder.
    EXPECT_EQ(writingFailure(EPERM, temp.path()), "Glancework may not write in " + temp.path())
        << "a folder that refuses is told as before";
}

struct FolderChange {
    const char* name;
    std::function<void(const std::string& folder)> change;
    bool told;
};

// A list of the folder's entries is read again when one comes, goes or is renamed; what is
// written inside a library's own folder changes nothing of it. The system queues a change before
// the call that made it returns, so one that is not told is not there to take right after.
TEST(FolderWatch, TellsOfEntriesThatComeGoOrAreRenamedNotOfWhatChangesInThem)
{
    TempFolder temp;
    const std::string folder = temp.path() + "/Categories";
    ASSERT_EQ(makeFolder(folder), 0);
    ASSERT_EQ(makeFolder(folder + "/01-Random"), 0);
    // Made after the two folders, so their own making is not among the changes it reports.
    FolderWatch watch(folder);
    ASSERT_GE(watch.descriptor(), 0);
    EXPECT_FALSE(watch.takeChanges()) << "nothing changed yet";
    // The order matters, as the later changes need what the earlier ones made: the hidden folder
    // is renamed, and the description is written, rewritten and removed. A failed ASSERT inside
    // one of these functions leaves only that function, and the loop goes on.
    const FolderChange changes[] = {
        {"a picture written inside a library", [](const std::string& f) { writeFile(f + "/01-Random/1.jpg", std::string("x")); }, false},
        {"a library's folder made hidden, as the tool starts",
         [](const std::string& f) { ASSERT_EQ(makeFolder(f + "/.07-New.new-42"), 0); }, true},
        {"renamed to its name, made", [](const std::string& f) { ASSERT_EQ(renamePath(f + "/.07-New.new-42", f + "/07-New"), 0); }, true},
        {"its description written", [](const std::string& f) { writeFile(f + "/07-New-info.txt", std::string("New.")); }, true},
        {"its description rewritten in place", [](const std::string& f) { writeFile(f + "/07-New-info.txt", std::string("Newer.")); }, false},
        {"its description removed", [](const std::string& f) { ASSERT_EQ(removeFile(f + "/07-New-info.txt"), 0); }, true},
    };
    for (const FolderChange& c : changes) {
        SCOPED_TRACE(c.name);
        c.change(folder);
        // Only a change that must be told is waited for, up to a minute. Polling for one that is
        // not told would use up that whole minute.
        if (c.told) {
            pollfd readable{watch.descriptor(), POLLIN, 0};
            ASSERT_EQ(::poll(&readable, 1, 60000), 1);
        }
        EXPECT_EQ(watch.takeChanges(), c.told);
        // The first call takes everything that is queued. A rename removes one name and adds
        // another, yet it must not be told a second time.
        EXPECT_FALSE(watch.takeChanges()) << "told once";
    }
    EXPECT_EQ(FolderWatch(temp.path() + "/none").descriptor(), -1) << "a folder that is not there is not watched";
}

} // namespace
