#include "librarymaking/librarymaker.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QImageReader>

namespace glancework::librarymaking {

void requireFolder(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw MakingError("no folder \"" + path + "\"", MakingError::Reason::NoFolder);
    if (!S_ISDIR(info.st_mode))
        throw MakingError("\"" + path + "\" is not a folder", MakingError::Reason::NoFolder);
}

std::vector<std::string> listFolder(const std::string& folder, Entry wanted)
{
    requireFolder(folder);
    std::vector<std::string> paths;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        throw MakingError("cannot read the folder \"" + folder + "\"");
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

LibraryMaker::LibraryMaker(const Request& request)
    : photosFolder_(request.photos),
      photos_(listFolder(request.photos, Entry::File)),
      fit_(request.fit),
      writer_(request.library, request.overwrite)
{
}

bool LibraryMaker::makeNext()
{
    if (next_ == photos_.size())
        return false;
    const std::string& path = photos_[next_++];
    try {
        writer_.add(fitToFrame(readPicture(path, QSize(kFrameWidth, kFrameHeight)), fit_));
    } catch (const DamagedPicture& error) {
        skipped_.push_back({path, error.what(), true});
    } catch (const NotAPicture& error) {
        skipped_.push_back({path, error.what()});
    }
    return true;
}

void LibraryMaker::commit(const std::string& description)
{
    if (writer_.count() == 0)
        throw MakingError("no pictures in \"" + photosFolder_ + "\"; the pictures read are " + readableFormats(),
                          MakingError::Reason::NoPictures);
    writer_.commit(description);
}

} // namespace glancework::librarymaking
