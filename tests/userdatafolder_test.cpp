/*
 * Checks how the program finds and makes the user's folders: the data folder from XDG_DATA_HOME or
 * HOME, a named folder such as PICTURES from user-dirs.dirs or the environment, and the making of
 * missing folders. The lookups take the environment as a function, so each test answers from a map
 * of its own and the process's real variables play no part. Folder lookups that need files run in
 * a temporary home, which makeFolders fills first; a failure there stops the test before the
 * lookup is judged.
 */
#include "base/userdatafolder.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "jpegwriter.h"

using namespace glancework;

namespace {

// A null pointer and an empty string are different inputs, unset and set to nothing, though the
// expected folder is the same for both.
struct FolderCase {
    const char* dataHome; // null: unset
    const char* home;
    std::string folder;
};

// gtest would print the case's bytes, a string's unused buffer among them, which memcheck reports.
void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
}

class UserDataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserDataFolder, FollowsTheXdgRules)
{
    const FolderCase& c = GetParam();
    // Unset variables are listed too, with null, because at() throws for a name that is not in the
    // map. Asking for any variable beyond these two therefore fails the test.
    const std::map<std::string, const char*> variables{{"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}};
    const auto environment = [&](const char* name) { return variables.at(name); };
    EXPECT_EQ(userDataFolder(environment), c.folder);
}

// The slash between base and name must appear once whether or not the variable ends in one:
// "/data" and "/data/" both give "/data/glancework".
INSTANTIATE_TEST_SUITE_P(Environments, UserDataFolder,
    ::testing::Values(
        FolderCase{"/data", "/home/ann", "/data/glancework"},
        FolderCase{"/data/", "/home/ann", "/data/glancework"},
        FolderCase{nullptr, "/home/ann", "/home/ann/.local/share/glancework"},
        // Empty or relative: the variable is ignored, as the XDG rules say.
        FolderCase{"", "/home/ann", "/home/ann/.local/share/glancework"},
        FolderCase{"data", "/home/ann/", "/home/ann/.local/share/glancework"},
        // Names are bytes, whatever their encoding.
        FolderCase{"/d\xE9j\xE0", "/home/ann", "/d\xE9j\xE0/glancework"}));

struct UserDirectoryCase {
    const char* name;
    const char* dirsFile;        // the text of user-dirs.dirs; null: no such file
    const char* variable;        // XDG_PICTURES_DIR in the environment; null: unset
    // What is expected has no trailing slash, even where the input has one: "/HOME/Photos/" gives
    // "/Photos", and "$HOME/" gives the home folder itself.
    const char* expected;        // below the home folder; "" is the home folder itself
};

TEST(UserDirectory, FindsTheFolderAsXdgUserDirDoes)
{
    // The escapes case reads, in the file, $HOME/My \"best\" \$ shots; each backslash is dropped
    // and the character after it kept, which gives /My "best" $ shots.
    const UserDirectoryCase cases[] = {
        {"the file's line", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, "/Bilder"},
        {"the file before the variable", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/HOME/Photos", "/Bilder"},
        {"the last line that sets it", "XDG_PICTURES_DIR=\"$HOME/Photos\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr,
         "/Bilder"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/HOME/Photos\"\n", nullptr, "/Photos"},
        {"escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$ shots\"\n", nullptr, "/My \"best\" $ shots"},
        {"bytes of any encoding", "XDG_PICTURES_DIR=\"$HOME/Photos \xE9t\xE9\"\n", nullptr, "/Photos \xE9t\xE9"},
        {"no line for it: the variable", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/HOME/Photos", "/Photos"},
        {"no file: the variable", nullptr, "/HOME/Photos/", "/Photos"},
        {"nothing: home", nullptr, nullptr, ""},
        {"turned off: home", "XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr, ""},
        {"a folder that is not there: home", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", nullptr, ""},
        {"a relative variable: home", nullptr, "Photos", ""},
        {"a line that is a comment", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, ""},
        {"an unquoted value", "XDG_PICTURES_DIR=$HOME/Bilder\n", nullptr, ""},
    };
    for (const UserDirectoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        glancework::testing::TempFolder temp;
        const std::string home = temp.path() + "/home";
        // All candidate folders exist in every case, so a result of home comes from the rule under
        // test and not from a folder that happens to be missing. "/Gone" is left out on purpose,
        // and the last entry is where the file goes.
        for (const char* folder : {"/Bilder", "/Photos", "/My \"best\" $ shots", "/Photos \xE9t\xE9", "/.config"})
            ASSERT_EQ(makeFolders(home + folder), 0);
        // "/HOME" in the file and the variable stands for the test's home folder.
        const auto homed = [&home](std::string text) {
            // Only the first "/HOME" is replaced. "$HOME" has no slash before it, so it stays for
            // userDirectory to expand.
            if (const auto at = text.find("/HOME"); at != std::string::npos)
                text.replace(at, 5, home);
            return text;
        };
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the lookup reads it.
        if (c.dirsFile)
            std::ofstream(home + "/.config/user-dirs.dirs") << homed(c.dirsFile);
        // This string must outlive the map, which holds only a pointer into it.
        const std::string variable = c.variable ? homed(c.variable) : "";
        const std::map<std::string, const char*> variables{
            {"HOME", home.c_str()}, {"XDG_CONFIG_HOME", nullptr}, {"XDG_PICTURES_DIR", c.variable ? variable.c_str() : nullptr}};
        EXPECT_EQ(userDirectory("PICTURES", [&](const char* name) { return variables.at(name); }), home + c.expected);
    }
}

TEST(UserDirectory, ReadsTheFileInXdgConfigHome)
{
    glancework::testing::TempFolder temp;
    ASSERT_EQ(makeFolders(temp.path() + "/config"), 0);
    // The home folder gets no .config here, so the answer can come only from the file in
    // XDG_CONFIG_HOME. "$HOME" in that file still means HOME, not the folder the file lies in.
    ASSERT_EQ(makeFolders(temp.path() + "/home/Dokumente"), 0);
    std::ofstream(temp.path() + "/config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    const std::string home = temp.path() + "/home";
    const std::string config = temp.path() + "/config";
    std::map<std::string, const char*> variables{
        {"HOME", home.c_str()}, {"XDG_CONFIG_HOME", config.c_str()}, {"XDG_DOCUMENTS_DIR", nullptr}};
    const auto environment = [&](const char* name) { return variables.at(name); };
    EXPECT_EQ(userDirectory("DOCUMENTS", environment), home + "/Dokumente");
}

TEST(MakeFolders, MakesMissingParentsForTheUserAloneAndRefusesAFile)
{
    glancework::testing::TempFolder temp;
    // Three levels are missing here, so parents have to be made first.
    const std::string folder = temp.path() + "/a/b/glancework";
    ASSERT_EQ(makeFolders(folder), 0);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the permission bits are compared; st_mode also holds the file type.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(makeFolders(folder), 0) << "an existing folder is fine";

    std::ofstream(temp.path() + "/file") << "x";
    // The result is 0 or an errno value. A file in the way gives ENOTDIR both as the last part of
    // the path and as a parent, so it is not taken for an existing folder.
    EXPECT_EQ(makeFolders(temp.path() + "/file"), ENOTDIR);
    EXPECT_EQ(makeFolders(temp.path() + "/file/below"), ENOTDIR);
}

} // namespace
