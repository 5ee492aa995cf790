/*
 * Builds a library in a hidden staging folder next to its destination and publishes it by
 * renaming. The constructor settles the names and clears leftovers, the add methods fill the
 * staging folder, and commit() swaps it in; a writer destroyed before that swap deletes its
 * staging. The process id in the staging names lets removeAbandonedStaging() tell the remains of a
 * dead making from the work of a running one, and finish or undo a swap that was cut off.
 */
#include "librarymaking/librarywriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/paths.h"
#include "base/process.h"
#include "librarymaking/pictureio.h"
#include "training/picturelibrary.h"

namespace glancework::librarymaking {
namespace {

// Ties the suffix to the byte count the reading side cuts off, so changing one without the other
// stops the build.
static_assert(std::string_view(kDescriptionSuffix).size() == PictureLibrary::kDescriptionSuffixBytes);

// error: the errno of the step that failed.
MakingError fileSystemError(const std::string& what, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return MakingError("no room left on the disk to " + what, MakingError::Reason::NoRoom);
    return MakingError("cannot " + what + ": " + std::strerror(error));
}

void writePicture(const std::string& path, const QImage& picture)
{
    const std::vector<unsigned char> jpeg = encodeJpeg(picture);
    writeBytes(path, jpeg.data(), jpeg.size());
}

} // namespace

LibraryWriter::LibraryWriter(const std::string& libraryFolder, bool overwrite)
{
    std::string path = libraryFolder;
    // The loop stops at one character, so "/" survives, yields an empty name and is refused below.
    // "Categories/07-Holiday//" gives the name "07-Holiday" and the parent "Categories"; a bare
    // "Holiday" gets the parent ".".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (name.empty() || name == "." || name == "..")
        throw MakingError("\"" + libraryFolder + "\" names no library folder; give one such as Categories/07-Holiday");
    if (name.front() == '.')
        throw MakingError("the library name \"" + name + "\" starts with a dot: the program does not list hidden files");
    if (!isFolder(parent))
        throw MakingError("no folder \"" + parent + "\" to make the library in");
    // What makings killed midway left here goes first: an old library among it goes back in place.
    removeAbandonedStaging(parent);

    const std::string prefix = parent == "/" ? "/" : parent + "/";
    folder_ = prefix + name;
    descriptionFile_ = folder_ + kDescriptionSuffix;
    // Either half counts as an existing library: a description file alone also needs overwrite,
    // because commit() would replace it.
    if (pathExists(folder_) || pathExists(descriptionFile_)) {
        if (!overwrite)
            throw MakingError("the library \"" + folder_ + "\" already exists; add --overwrite to replace it",
                              MakingError::Reason::LibraryExists);
        if (pathExists(folder_) && !isFolder(folder_))
            throw MakingError("\"" + folder_ + "\" is a file, not a library folder; it is left alone");
    }

    const std::string tag = std::to_string(processId());
    staging_ = prefix + "." + name + ".new-" + tag;
    stagingDescription_ = prefix + "." + name + kDescriptionSuffix + ".new-" + tag;
    // The cleanup above passes over names whose process is running, this one included, so a
    // leftover that happens to carry this process's id is removed here.
    removeTree(staging_);
    if (const int error = makeFolder(staging_); error != 0)
        throw fileSystemError("make the folder \"" + staging_ + "\"", error);
}

LibraryWriter::~LibraryWriter()
{
    // Once the folder is in place the destructor removes nothing. If only the description's rename
    // failed, its staged file stays for removeAbandonedStaging() to put in place later.
    if (committed_)
        return;
    removeTree(staging_);
    removeFile(stagingDescription_);
}

int LibraryWriter::add(const QImage& picture)
{
    writePicture(staging_ + "/" + std::to_string(count_ + 1) + ".jpg", picture);
    return ++count_;
}

// Named pictures do not raise count_, so a cover is not part of the number written to
// Category.ini.
void LibraryWriter::addNamed(const std::string& fileName, const QImage& picture)
{
    writePicture(staging_ + "/" + fileName, picture);
}

void LibraryWriter::commit(const std::string& description)
{
    const std::string countLine = std::to_string(count_) + "\n";
    writeBytes(staging_ + "/Category.ini", countLine.data(), countLine.size());
    std::string text = description;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    writeBytes(stagingDescription_, text.data(), text.size());

    // The old library is moved aside because a rename cannot replace a folder that has files in
    // it. It is deleted last, so until the new one is in place there is something to move back.
    const std::string old = staging_ + ".old";
    const bool replacing = pathExists(folder_);
    if (replacing) {
        if (const int error = renamePath(folder_, old); error != 0)
            throw fileSystemError("move the old library \"" + folder_ + "\" aside", error);
    }
    if (const int error = renamePath(staging_, folder_); error != 0) {
        if (replacing)
            renamePath(old, folder_);
        throw fileSystemError("put the library in place as \"" + folder_ + "\"", error);
    }
    // Set before the description is renamed: a failure there still throws, but the destructor must
    // then keep the staged description.
    committed_ = true;
    if (const int error = renamePath(stagingDescription_, descriptionFile_); error != 0)
        throw fileSystemError("write the description file \"" + descriptionFile_ + "\"", error);
    if (replacing)
        removeTree(old);
}

namespace {

// A name the writer gives its staging: the library's name and the making process's id.
struct StagingName {
    std::string library;
    long process = 0;
    bool old = false; // .NAME.new-PID.old
};

// Takes a staging name apart, or returns nothing for other names. ".Holiday.new-4711.old" loses
// ".old" and sets old; the mark is then found at 8, giving the library "Holiday" and the process
// 4711. Searching from the end lets a library's own name contain ".new-", and a mark below 2 would
// leave that name empty.
std::optional<StagingName> stagingName(std::string name)
{
    static const std::string kNew = ".new-", kOld = ".old";
    StagingName staging;
    if (name.size() > kOld.size() && name.compare(name.size() - kOld.size(), kOld.size(), kOld) == 0) {
        staging.old = true;
        name.resize(name.size() - kOld.size());
    }
    const auto mark = name.rfind(kNew);
    if (name.front() != '.' || mark == std::string::npos || mark < 2)
        return std::nullopt;
    const std::string digits = name.substr(mark + kNew.size());
    // std::to_string writes no leading zero for a process id, so such a name did not come from the
    // writer and is left alone.
    if (digits.empty() || digits.size() > 10 || digits.front() == '0'
        || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    staging.library = name.substr(1, mark - 1);
    staging.process = std::stol(digits);
    return staging;
}

} // namespace

std::vector<std::string> removeAbandonedStaging(const std::string& librariesFolder)
{
    int error = 0;
    const std::vector<std::string> names = allNames(librariesFolder, error);
    // Looks in the names read before the loop, so a staging folder that the loop has already
    // removed still counts as found, whatever order the names come in.
    const auto listed = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    std::vector<std::string> cleared;
    for (const std::string& name : names) {
        const auto staging = stagingName(name);
        if (!staging || processRunning(staging->process))
            continue;
        const std::string path = librariesFolder + "/" + name;
        const PathKind kind = ownKind(path);
        const std::string library = librariesFolder + "/" + staging->library;
        const std::size_t suffix = std::string_view(kDescriptionSuffix).size();
        const bool descriptionName = staging->library.size() > suffix && staging->library.ends_with(kDescriptionSuffix);
        if (kind == PathKind::Folder && staging->old) {
            // Killed between moving the old library aside and putting the new one in its place.
            error = !pathExists(library) ? renamePath(path, library) : removeTree(path);
        } else if (kind == PathKind::Folder) {
            error = removeTree(path);
        } else if (kind == PathKind::RegularFile && descriptionName && !staging->old) {
            // Killed between putting the library in place and its description: it is kept.
            const std::string folder = staging->library.substr(0, staging->library.size() - suffix);
            const std::string folderStaging = "." + folder + ".new-" + std::to_string(staging->process);
            // For ".Holiday-info.txt.new-4711" the folder is "Holiday" and its staging
            // ".Holiday.new-4711". If that staging was listed, the making died before its folder
            // went in, so the text would describe pictures that were never published and is
            // deleted. It is also deleted when a description already exists.
            if (isFolder(librariesFolder + "/" + folder) && !pathExists(library) && !listed(folderStaging))
                error = renamePath(path, library);
            else
                error = removeFile(path);
        } else {
            continue;
        }
        // An entry that could not be cleared is left out of the result, and the loop goes on with
        // the next.
        if (!error)
            cleared.push_back(path);
    }
    return cleared;
}

} // namespace glancework::librarymaking
