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
    const std::map<std::string, const char*> variables{{"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}};
    const auto environment = [&](const char* name) { return variables.at(name); };
    EXPECT_EQ(userDataFolder(environment), c.folder);
}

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

TEST(MakeFolders, MakesMissingParentsForTheUserAloneAndRefusesAFile)
{
    glancework::testing::TempFolder temp;
    const std::string folder = temp.path() + "/a/b/glancework";
    ASSERT_EQ(makeFolders(folder), 0);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(makeFolders(folder), 0) << "an existing folder is fine";

    std::ofstream(temp.path() + "/file") << "x";
    EXPECT_EQ(makeFolders(temp.path() + "/file"), ENOTDIR);
    EXPECT_EQ(makeFolders(temp.path() + "/file/below"), ENOTDIR);
}

} // namespace
