// Writes one picture library in the layout the program reads: pictures 1.jpg ... N.jpg and
// Category.ini in the library folder, the description file beside it.
#pragma once

#include <string>
#include <vector>

#include <QImage>

namespace glancework::librarymaking {

// Added to the library folder's name to name its description file; the program cuts exactly
// these bytes off the entry the user chooses.
inline constexpr char kDescriptionSuffix[] = "-info.txt";

// The pictures go into a hidden staging folder beside the library and take its place only in
// commit(), so a failure part way leaves neither a half library nor a damaged old one. The
// staging names carry the making process's id: .NAME.new-PID for the folder,
// .NAME-info.txt.new-PID for the description file and .NAME.new-PID.old for an old library
// while it is being replaced.
class LibraryWriter {
public:
    // Checks the destination and makes the staging folder. Throws MakingError when the folder to
    // make the library in is missing, the name would be hidden from the program's list, or the
    // library exists and overwrite is false.
    LibraryWriter(const std::string& libraryFolder, bool overwrite);
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    // Writes the picture as the next number and returns that number.
    int add(const QImage& picture);
    // Writes a picture under a name of its own, such as the cover "00.jpg".
    void addNamed(const std::string& fileName, const QImage& picture);
    int count() const { return count_; }

    // Writes Category.ini and the description file and puts the library in place, replacing an
    // old one.
    void commit(const std::string& description);

    const std::string& folder() const { return folder_; }
    const std::string& descriptionFile() const { return descriptionFile_; }

private:
    std::string folder_;
    std::string descriptionFile_;
    std::string staging_;
    std::string stagingDescription_;
    int count_ = 0;
    bool committed_ = false;
};

// Clears the folder of what makings that never ended left there (killed, crashed, the power cut):
// the staging of every process that no longer runs. A running making's staging stays. An old
// library caught moved aside goes back in place when nothing took its place. Returns the paths
// removed or put back.
std::vector<std::string> removeAbandonedStaging(const std::string& librariesFolder);

} // namespace glancework::librarymaking
