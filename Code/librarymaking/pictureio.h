// Photos in and library pictures out: reading any picture the tool accepts, turning it upright,
// fitting it to the library frame and encoding the result with libjpeg.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

namespace glancework::librarymaking {

// Every library picture has the 4:3 shape of the program's picture layer; this is the standard
// size.
inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;
inline constexpr int kJpegQuality = 85;

enum class PictureSize {
    Standard, // kFrameWidth x kFrameHeight: the picture box's detail, and some to spare
    Large,    // 1920 x 1440: the full-screen view's detail on a large screen, for nine times the room
};

// The pictures' size in pixels.
QSize frameSize(PictureSize size);

// A failure that stops the making of a library; what() is the whole message, as the tool says it.
class MakingError : public std::runtime_error {
public:
    // What the window tells its user in words of its own.
    enum class Reason { Other, NoFolder, LibraryExists, NoPictures, NoRoom };

    explicit MakingError(const std::string& message, Reason reason = Reason::Other)
        : std::runtime_error(message), reason_(reason)
    {
    }
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Thrown for one input that is no picture the tool can read; the tool warns and goes on.
class NotAPicture : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown for a picture whose data is damaged or cut short, so that only part of it could be
// decoded: a library picture would show the rest as grey. Skipped as well, and named apart.
class DamagedPicture : public NotAPicture {
public:
    using NotAPicture::NotAPicture;
};

// Reads a photo upright, as RGB32, or ARGB32 premultiplied when it has transparency. JPEG files
// go through libjpeg, scaled down in the decoder as far as still covers atLeast; everything else
// through Qt's image readers. Throws NotAPicture, DamagedPicture for one that decodes in part.
QImage readPicture(const std::string& path, QSize atLeast);

enum class Fit {
    Crop,      // fill the frame, cutting off what sticks out on two sides
    Letterbox, // show the whole photo, with dark bars on two sides
};

// The photo scaled to exactly the frame's size, centred.
QImage fitToFrame(const QImage& photo, Fit fit, PictureSize size = PictureSize::Standard);

// A baseline JPEG of the picture, 4:2:0, through libjpeg's compressor.
std::vector<unsigned char> encodeJpeg(const QImage& picture, int quality = kJpegQuality);

// Writes bytes to a new file. Throws MakingError, naming a full disk as such.
void writeBytes(const std::string& path, const void* data, std::size_t size);

} // namespace glancework::librarymaking
