#include "commands.h"

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QImageReader>

#include "cards.h"
#include "librarywriter.h"
#include "scenecomposer.h"

namespace glancework::librarytool {
namespace {

enum class Entry { File, Folder };

void requireFolder(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw ToolError("no folder \"" + path + "\"");
    if (!S_ISDIR(info.st_mode))
        throw ToolError("\"" + path + "\" is not a folder");
}

// The paths of the files or folders directly in a folder, sorted, hidden ones left out.
std::vector<std::string> listFolder(const std::string& folder, Entry wanted)
{
    requireFolder(folder);
    std::vector<std::string> paths;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        throw ToolError("cannot read the folder \"" + folder + "\"");
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            continue;
        if ((wanted == Entry::File && S_ISREG(info.st_mode)) || (wanted == Entry::Folder && S_ISDIR(info.st_mode)))
            paths.push_back(path);
    }
    ::closedir(dir);
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string readableFormats()
{
    std::string names = "JPEG";
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const std::string name = format.toUpper().toStdString();
        if (name != "JPEG" && name != "JPG" && names.find(name) == std::string::npos)
            names += ", " + name;
    }
    return names;
}

void warnSkipped(std::ostream& warnings, const std::string& path, const std::string& reason)
{
    warnings << "glancework-library: warning: skipping \"" << path << "\": " << reason << "\n";
}

void finish(LibraryWriter& writer, const CommonOptions& options, std::ostream& out)
{
    if (options.cards) {
        writer.addNamed("00.jpg", drawBlankCover());
        writer.addNamed("0.jpg", drawDescribeCard());
    }
    writer.commit(options.description);
    const std::string entry = writer.descriptionFile().substr(writer.descriptionFile().rfind('/') + 1);
    out << "Made \"" << writer.folder() << "\" with " << writer.count() << " pictures; the program lists it as \""
        << entry << "\".\n";
}

std::vector<CutOut> loadObjects(const std::string& folder, std::ostream& warnings)
{
    // Files directly in the folder are of no kind in particular; each subfolder is a kind.
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& path : listFolder(folder, Entry::File))
        files.emplace_back(path, "");
    for (const std::string& kindFolder : listFolder(folder, Entry::Folder)) {
        const std::string kind = kindFolder.substr(kindFolder.rfind('/') + 1);
        for (const std::string& path : listFolder(kindFolder, Entry::File))
            files.emplace_back(path, kind);
    }
    std::vector<CutOut> objects;
    for (const auto& [path, kind] : files) {
        try {
            QImage image = trimTransparentSurround(readPicture(path, QSize(kFrameWidth, kFrameHeight)));
            if (image.isNull())
                throw NotAPicture("nothing in it is opaque");
            objects.push_back({path, kind, std::move(image)});
        } catch (const NotAPicture& error) {
            warnSkipped(warnings, path, error.what());
        }
    }
    if (objects.empty())
        throw ToolError("no object pictures in \"" + folder + "\"");
    return objects;
}

std::vector<QImage> loadBackgrounds(const std::string& folder, std::ostream& warnings)
{
    std::vector<QImage> backgrounds;
    for (const std::string& path : listFolder(folder, Entry::File)) {
        try {
            backgrounds.push_back(readPicture(path, QSize(2 * kFrameWidth, 2 * kFrameHeight)));
        } catch (const NotAPicture& error) {
            warnSkipped(warnings, path, error.what());
        }
    }
    if (backgrounds.empty())
        throw ToolError("no background pictures in \"" + folder + "\"");
    return backgrounds;
}

} // namespace

void makeLibrary(const MakeOptions& options, std::ostream& out, std::ostream& warnings)
{
    const std::vector<std::string> files = listFolder(options.photos, Entry::File);
    LibraryWriter writer(options.common.library, options.common.overwrite);
    for (const std::string& path : files) {
        try {
            writer.add(fitToFrame(readPicture(path, QSize(kFrameWidth, kFrameHeight)), options.fit));
        } catch (const NotAPicture& error) {
            warnSkipped(warnings, path, error.what());
        }
    }
    if (writer.count() == 0)
        throw ToolError("no pictures in \"" + options.photos + "\"; the tool reads " + readableFormats());
    finish(writer, options.common, out);
}

void makeScenes(const SceneOptions& options, std::ostream& out, std::ostream& warnings)
{
    requireFolder(options.objects);
    requireFolder(options.backgrounds);
    LibraryWriter writer(options.common.library, options.common.overwrite);
    std::vector<CutOut> objects = loadObjects(options.objects, warnings);
    std::vector<QImage> backgrounds = loadBackgrounds(options.backgrounds, warnings);
    SceneComposer composer(std::move(objects), std::move(backgrounds),
                           {options.minObjects, options.maxObjects, options.seed});
    for (int i = 0; i < options.count; ++i)
        writer.add(composer.next());
    finish(writer, options.common, out);
}

} // namespace glancework::librarytool
