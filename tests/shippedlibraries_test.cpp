// The user's libraries beside the shipped ones: the program's links follow the shipped data, and
// nothing of the user's is ever changed.
#include "userlibraries/shippedlibraries.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jpegwriter.h"

using namespace glancework;
using namespace glancework::testing;
namespace fs = std::filesystem;

namespace {

// Each test starts from a fresh temporary root with two installs of the same content, shippedA and
// shippedB, and no user folder at all, so linking has to make that folder itself. The tests lay
// out the user's own entries first where they need them, then call problems and look at the links
// left in categories.
class ShippedLibraries : public ::testing::Test {
protected:
    ShippedLibraries()
    {
        // Members are initialised before this body runs, so the paths declared further down are
        // already set here.
        for (const std::string& shipped : {shippedA, shippedB}) {
            fs::create_directories(shipped + "/01-Random");
            writeFile(shipped + "/01-Random-info.txt", std::string("Scenes"));
            fs::create_directories(shipped + "/02-Animals");
            writeFile(shipped + "/02-Animals-info.txt", std::string("Animals"));
            writeFile(shipped + "/.credits.txt", std::string("Credits"));
        }
    }

    // An empty list means that linking succeeded. The user's side is the same in each call, so
    // passing the other shipped folder acts out an install that has moved.
    std::vector<std::string> problems(const std::string& shipped) { return linkShippedLibraries(user, shipped); }

    std::string target(const std::string& name)
    {
        // With an error code, a missing name or one that is no link gives an empty string, so the
        // comparison fails with a readable message where the throwing form would end the test.
        std::error_code error;
        return fs::read_symlink(categories + "/" + name, error).string();
    }

    // Opening the path follows the entry's link and then shipped-libraries, so the right text
    // shows that the whole chain of links holds.
    std::string textOf(const std::string& name) { return readDescription(categories + "/" + name); }

    static std::string readDescription(const std::string& path)
    {
        const std::vector<unsigned char> bytes = readBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // A folder and every path below it with its last change, in a fixed order.
    static std::vector<std::string> listing(const std::string& folder)
    {
        const auto changed = [](const fs::path& path) {
            return path.string() + " " + std::to_string(fs::last_write_time(path).time_since_epoch().count());
        };
        // The recursive iterator does not yield the folder it starts from, so that one is put in
        // by hand. Its change time tells of an entry added to or removed from the top level.
        std::vector<std::string> entries = {changed(folder)};
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries.push_back(changed(entry.path()));
        // The order of directory iteration is unspecified; without sorting, two listings of the
        // same tree could differ.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // Members are initialised in the order of declaration: root has to stay first, since the paths
    // are built from it, and user has to stay before categories.
    TempFolder root;
    const std::string shippedA = root.path() + "/usr/share/glancework/Categories";
    const std::string shippedB = root.path() + "/opt/share/glancework/Categories";
    const std::string user = root.path() + "/home/.local/share/glancework";
    const std::string categories = user + "/Categories";
};

TEST_F(ShippedLibraries, EachShippedEntryIsLinkedThroughOneLinkToTheData)
{
    EXPECT_EQ(problems(shippedA), std::vector<std::string>{});
    // The absolute path of the install stands in this link alone. The entries go through it, so a
    // moved install needs one link changed.
    EXPECT_EQ(fs::read_symlink(user + "/shipped-libraries").string(), shippedA);
    // A relative target is resolved from the folder that holds the link:
    // Categories/../shipped-libraries/01-Random leads to the link beside Categories.
    EXPECT_EQ(target("01-Random"), "../shipped-libraries/01-Random");
    EXPECT_EQ(target("02-Animals-info.txt"), "../shipped-libraries/02-Animals-info.txt");
    EXPECT_EQ(textOf("02-Animals-info.txt"), "Animals");
    EXPECT_TRUE(fs::is_directory(categories + "/01-Random"));
    // symlink_status looks at the link itself. Plain exists follows it and would also say no to a
    // link that is there but broken.
    EXPECT_FALSE(fs::exists(fs::symlink_status(categories + "/.credits.txt"))) << "hidden files are no libraries";
}

TEST_F(ShippedLibraries, TheUsersOwnEntriesWinAndStayUntouched)
{
    fs::create_directories(categories + "/02-Animals");
    writeFile(categories + "/02-Animals-info.txt", std::string("My pets"));
    // This target does not exist, so a check that follows links would take the name for free. The
    // user's link has to win even while it leads nowhere.
    fs::create_symlink("/somewhere/else", categories + "/01-Random-info.txt");
    writeFile(categories + "/07-Mine-info.txt", std::string("Mine"));
    fs::create_symlink("../shipped-libraries/07-Mine", categories + "/07-Mine");

    EXPECT_EQ(problems(shippedA), std::vector<std::string>{});
    EXPECT_FALSE(fs::is_symlink(categories + "/02-Animals"));
    EXPECT_EQ(textOf("02-Animals-info.txt"), "My pets");
    EXPECT_EQ(target("01-Random-info.txt"), "/somewhere/else");
    // Entries are decided one by one: the folder 01-Random is linked although the user has kept
    // 01-Random-info.txt for himself.
    EXPECT_EQ(target("01-Random"), "../shipped-libraries/01-Random");
    EXPECT_EQ(textOf("07-Mine-info.txt"), "Mine");
    // A link of the program's own form to something that was never shipped is taken as the
    // program's: it would be an entry that fails when chosen.
    EXPECT_FALSE(fs::exists(fs::symlink_status(categories + "/07-Mine")));
}

TEST_F(ShippedLibraries, AUserLinkWithAForeignTargetSurvivesLinking)
{
    // Names that are not shipped: only the program's own form of link is ever taken away.
    fs::create_directories(root.path() + "/home/Pictures/holiday");
    // The targets differ in form, and several lead nowhere, which must not count against them.
    // From home/.local/share/glancework/Categories, four steps up reach home, so 09-Relative finds
    // Pictures/holiday. 11-Elsewhere is shaped like the program's own links but for the folder it
    // names.
    const std::pair<const char*, std::string> links[] = {
        {"08-Holiday", root.path() + "/home/Pictures/holiday"},
        {"08-Holiday-info.txt", root.path() + "/home/Pictures/holiday.txt"},
        {"09-Relative", "../../../../Pictures/holiday"},
        {"10-Unmounted", "/media/usb/photos"},
        {"11-Elsewhere", "../elsewhere/11-Elsewhere"},
    };
    fs::create_directories(categories);
    for (const auto& [name, linkTarget] : links)
        fs::create_symlink(linkTarget, categories + "/" + name);

    EXPECT_EQ(problems(shippedA), std::vector<std::string>{});
    // The second run meets the links made by the first, so it also shows that linking can be
    // repeated without a complaint.
    EXPECT_EQ(problems(shippedA), std::vector<std::string>{}) << "a second start";
    for (const auto& [name, linkTarget] : links)
        EXPECT_EQ(target(name), linkTarget) << name;
    EXPECT_TRUE(fs::is_directory(categories + "/08-Holiday"));
}

TEST_F(ShippedLibraries, AnUpgradeOrAMovedInstallLeavesNoBrokenEntry)
{
    // The first run leaves links for 01 and 02 that lead into shippedA. The steps below then turn
    // shippedB into a newer release, without 02 and with 03, before the old install goes.
    ASSERT_EQ(problems(shippedA), std::vector<std::string>{});
    fs::remove_all(shippedB + "/02-Animals");
    fs::remove(shippedB + "/02-Animals-info.txt");
    fs::create_directories(shippedB + "/03-Flowers");
    writeFile(shippedB + "/03-Flowers-info.txt", std::string("Flowers"));
    // From here on shipped-libraries itself is broken, and so is each entry that goes through it.
    // The next run has to know its own links by their targets, as following them finds nothing.
    fs::remove_all(root.path() + "/usr");

    EXPECT_EQ(problems(shippedB), std::vector<std::string>{});
    EXPECT_EQ(fs::read_symlink(user + "/shipped-libraries").string(), shippedB);
    EXPECT_FALSE(fs::exists(fs::symlink_status(categories + "/02-Animals")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(categories + "/02-Animals-info.txt")));
    // This entry's own target reads the same for both installs; it works again because
    // shipped-libraries now leads to shippedB.
    EXPECT_EQ(textOf("01-Random-info.txt"), "Scenes");
    EXPECT_EQ(textOf("03-Flowers-info.txt"), "Flowers");
}

TEST_F(ShippedLibraries, AUserFolderInTheLinksPlaceStopsTheLinkingAndIsKept)
{
    fs::create_directories(user + "/shipped-libraries");
    const auto said = problems(shippedA);
    // A fatal check, because said[0] is read next and an empty list has no such element.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("is not the program's link"), std::string::npos) << said[0];
    EXPECT_TRUE(fs::is_directory(user + "/shipped-libraries"));
    // is_empty throws for a path that does not exist, so this also shows that Categories was made
    // before the linking stopped, with no entry put into it.
    EXPECT_TRUE(fs::is_empty(categories));
}

TEST_F(ShippedLibraries, ReadOnlyShippedDataIsOnlyRead)
{
    // The mode stops a writer only when the tests do not run as root; the listing tells either way.
    const std::vector<std::string> before = listing(shippedA);
    ::chmod(shippedA.c_str(), 0555);
    // Without write permission on the folder, entries can be neither added to it nor removed from
    // it. The files and folders inside keep their own modes, so a write to one of those is caught
    // by the listing alone.
    EXPECT_EQ(problems(shippedA), std::vector<std::string>{});
    EXPECT_EQ(textOf("01-Random-info.txt"), "Scenes");
    ::chmod(shippedA.c_str(), 0755);
    // Changing a mode does not alter the time of the last write, so the two chmod calls leave no
    // trace in the listing.
    EXPECT_EQ(listing(shippedA), before);
}

struct DataFolderCase {
    const char* executable;
    const char* relative;
    const char* expected;
};

// The relative path starts from the folder that holds the executable: /usr/bin with
// ../share/glancework gives /usr/share/glancework, with the dots folded away. The last case has no
// bin folder, so its data lies directly beside the program.
TEST(DataFolderBeside, FollowsTheInstalledTreeWhereverItIs)
{
    const DataFolderCase cases[] = {
        {"/usr/bin/glancework", "../share/glancework", "/usr/share/glancework"},
        {"/tmp/scratch/prefix/bin/glancework", "../share/glancework", "/tmp/scratch/prefix/share/glancework"},
        {"/opt/glancework/glancework", "share/glancework", "/opt/glancework/share/glancework"},
    };
    for (const DataFolderCase& c : cases)
        EXPECT_EQ(dataFolderBeside(c.executable, c.relative), c.expected) << c.executable;
}

} // namespace
