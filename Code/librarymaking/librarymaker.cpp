/*
 * Lists the photos of a folder once, then turns them into numbered library pictures, one for each
 * makeNext() call, until commit() publishes the result. A photo passes from readPicture() through
 * fitToFrame() to the writer. Unreadable photos end up in the skipped list, while a MakingError
 * from the writer passes through to the caller.
 */
#include "librarymaking/librarymaker.h"

#include <algorithm>

#include <QByteArray>
#include <QImageReader>

#include "base/paths.h"

namespace glancework::librarymaking {

void requireFolder(const std::string& path)
{
    const PathKind kind = pathKind(path);
    if (kind == PathKind::Unreachable)
        throw MakingError("no folder \"" + path + "\"", MakingError::Reason::NoFolder);
    if (kind != PathKind::Folder)
        throw MakingError("\"" + path + "\" is not a folder", MakingError::Reason::NoFolder);
}

std::vector<std::string> listFolder(const std::string& folder, Entry wanted)
{
    requireFolder(folder);
    int error = 0;
    const std::vector<std::string> names = visibleNames(folder, error);
    if (error != 0)
        throw MakingError("cannot read the folder \"" + folder + "\"");
    const PathKind kindWanted = wanted == Entry::File ? PathKind::RegularFile : PathKind::Folder;
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (pathKind(path) == kindWanted)
            paths.push_back(path);
    }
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

// Members are initialised in the order the class declares them, so photos_ is listed before
// writer_ makes its staging folder: a missing photo folder throws with nothing yet made on disk.
LibraryMaker::LibraryMaker(const Request& request)
    : photosFolder_(request.photos),
      photos_(listFolder(request.photos, Entry::File)),
      fit_(request.fit),
      size_(request.size),
      writer_(request.library, request.overwrite)
{
}

bool LibraryMaker::makeNext()
{
    if (next_ == photos_.size())
        return false;
    // The index moves on before the work starts, so a photo that throws still counts as done and
    // the next call goes on after it.
    const std::string& path = photos_[next_++];
    try {
        writer_.add(fitToFrame(readPicture(path, frameSize(size_)), fit_, size_));
    } catch (const DamagedPicture& error) {
        skipped_.push_back({path, error.what(), true});
    } catch (const NotAPicture& error) {
        skipped_.push_back({path, error.what()});
    }
    return true;
}

void LibraryMaker::commit(const std::string& description)
{
    // Skipped photos add nothing to the writer's count, so a folder of unreadable files fails
    // here, before the writer touches an old library.
    if (writer_.count() == 0)
        throw MakingError("no pictures in \"" + photosFolder_ + "\"; the pictures read are " + readableFormats(),
                          MakingError::Reason::NoPictures);
    writer_.commit(description);
}

} // namespace glancework::librarymaking
