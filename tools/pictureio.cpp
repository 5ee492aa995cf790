/*
 * Reads photo files into upright images, fits them to the picture frame, encodes them as JPEG and
 * writes bytes to new files. readPicture looks at the first bytes of a file and sends it to
 * libjpeg or to Qt; for a JPEG the same bytes also yield the EXIF orientation, applied after
 * decoding, while Qt applies it on its own path. A file that cannot be read as a picture raises
 * NotAPicture, whereas a failed encoding or write raises ToolError. The functions share no state,
 * so each can be called alone.
 */
#include "pictureio.h"

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include <jpeglib.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include "glanceerror.h"
#include "jpegdecoder.h"

namespace glancework::librarytool {
namespace {

// What transparent parts of a photo and the letterbox bars become.
constexpr QRgb kBarColour = qRgb(24, 24, 24);

// APP1 segments are at most 64 KiB and come before the image data, so the orientation is always
// in this much of the file.
constexpr std::size_t kExifSearchBytes = 256 * 1024;

// Reads numbers in either byte order from memory it does not own. u16 and u32 check no bounds, so
// a caller has to establish with has, or by a size check, that the bytes are there.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size, bool littleEndian)
        : data_(data), size_(size), little_(littleEndian)
    {
    }
    // Subtracting after the first comparison avoids the overflow that offset + bytes could have
    // with a huge offset from a damaged file.
    bool has(std::size_t offset, std::size_t bytes) const { return offset <= size_ && bytes <= size_ - offset; }
    unsigned u16(std::size_t at) const
    {
        return little_ ? data_[at] | data_[at + 1] << 8 : data_[at] << 8 | data_[at + 1];
    }
    std::uint32_t u32(std::size_t at) const
    {
        const std::uint32_t low = u16(little_ ? at : at + 2), high = u16(little_ ? at + 2 : at);
        return high << 16 | low;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool little_;
};

// The Orientation tag (0x0112) of IFD0 in the body of an APP1 segment; 0 when there is none.
int orientationInApp1(const unsigned char* body, std::size_t size)
{
    static constexpr unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 bytes after the Exif header are the TIFF header, so the reads at 2 and 4 below need no
    // further check. Other data, such as XMP, also comes in APP1 segments and fails the
    // comparison.
    if (size < sizeof kExifHeader + 8 || std::memcmp(body, kExifHeader, sizeof kExifHeader) != 0)
        return 0;
    const unsigned char* tiff = body + sizeof kExifHeader;
    const std::size_t tiffSize = size - sizeof kExifHeader;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 0;
    const ByteReader read(tiff, tiffSize, little);
    if (read.u16(2) != 42)
        return 0;
    // Offsets count from the TIFF header, not from the start of the segment, which is why the
    // reader was given tiff.
    const std::size_t ifd = read.u32(4);
    if (!read.has(ifd, 2))
        return 0;
    const unsigned entries = read.u16(ifd);
    for (unsigned i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, the first starts
        // at 10 and the second at 22. A count larger than the data ends at the check below.
        const std::size_t entry = ifd + 2 + 12 * std::size_t{i};
        if (!read.has(entry, 12))
            return 0;
        if (read.u16(entry) != 0x0112)
            continue;
        constexpr unsigned kShort = 3;
        // A 16-bit value sits in the first two bytes of the four-byte value field in both byte
        // orders, so u16 fits here and u32 would be wrong for big-endian files.
        const unsigned value = read.u16(entry + 8);
        return read.u16(entry + 2) == kShort && value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
    }
    return 0;
}

QImage toImage(const Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    // The rows of the picture follow one another without gaps, 4 bytes a pixel. y is widened
    // before multiplying so that the index cannot overflow an int.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    static_cast<std::size_t>(picture.width) * 4);
    return image;
}

std::vector<unsigned char> readHead(const std::string& path, std::size_t limit)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw NotAPicture("cannot be read");
    const QByteArray bytes = file.read(static_cast<qint64>(limit));
    return {bytes.begin(), bytes.end()};
}

QImage readJpeg(const std::string& path, const std::vector<unsigned char>& head, QSize atLeast)
{
    const int orientation = exifOrientation(head.data(), head.size());
    // The decoder scales the picture as stored, which orientations 5 to 8 turn on its side.
    const bool onItsSide = orientation >= 5;
    // For orientation 6 and a wish of 640 x 480 the box is 480 x 640, since the quarter turn swaps
    // the sides afterwards.
    const DecodeBox box{onItsSide ? atLeast.height() : atLeast.width(),
                        onItsSide ? atLeast.width() : atLeast.height()};
    Picture picture;
    try {
        picture = loadJpegFile(path, box);
    } catch (const GlanceError& error) {
        throw NotAPicture("a JPEG file libjpeg cannot decode (" + error.message() + ")");
    }
    if (picture.isEmpty())
        throw NotAPicture("an empty file");
    return applyOrientation(toImage(picture), orientation);
}

QImage readWithQt(const std::string& path)
{
    QImageReader reader(QFile::decodeName(path.c_str()));
    // Goes by the content, so a file with a wrong extension is still read. Auto-transform below
    // turns the image upright, so applyOrientation must not be called on it again.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw NotAPicture("not a picture (" + reader.errorString().toStdString() + ")");
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// pub has to stay the first member: libjpeg knows just its address, and jumpOnEncoderError casts
// that back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The message is formatted before the jump,
// while the error's details are at hand, and encodeJpeg reads it afterwards.
extern "C" void jumpOnEncoderError(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    cinfo->err->format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// The libjpeg calls; returns false on a libjpeg error. Nothing in this frame needs destroying,
// so the longjmp back into it skips no destructor.
bool runEncoder(jpeg_compress_struct* cinfo, JpegErrors* errors, const QImage& rgb, int quality,
                unsigned char** buffer, unsigned long* size)
{
    // Set before the first libjpeg call, since creating the compressor can already fail and jump.
    if (setjmp(errors->jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo->image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and include a quality of their own, so this call
    // belongs after the colour space and before jpeg_set_quality.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    // Optimal Huffman tables keep the file baseline and make it a tenth smaller.
    cinfo->optimize_coding = TRUE;
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        // Rows are fetched one by one because QImage pads each to a multiple of 4 bytes: 641
        // pixels take 1923 bytes but occupy 1924. libjpeg advances next_scanline itself.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

// Walks the JPEG segments up to the image data. The answer is 1, upright, for data that is no
// JPEG, is malformed or has no usable orientation.
int exifOrientation(const unsigned char* data, std::size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return 1;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return 1;
        const unsigned marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // image data or its end: no metadata after this
            return 1;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            pos += 2;
            continue;
        }
        const std::size_t length = std::size_t{data[pos + 2]} << 8 | data[pos + 3];
        // The length counts its own two bytes but not the marker. A segment of length 16 at
        // position 2 thus ends at 20, and one reaching past the bytes read stops the search.
        if (length < 2 || length > size - pos - 2)
            return 1;
        if (marker == 0xE1) {
            // 0 means no usable orientation in this segment, and the walk goes on to the next.
            if (const int orientation = orientationInApp1(data + pos + 4, length - 2))
                return orientation;
        }
        pos += 2 + length;
    }
    return 1;
}

QImage applyOrientation(const QImage& image, int orientation)
{
    // Each orientation is a mirror, a flip or both, followed by a quarter turn for 5 to 8.
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    // Mirror and flip must come before the turn. Orientation 5 is a flip and then a clockwise
    // quarter turn; in the other order it would give the result of 7. For 8, both together are a
    // half turn, making three quarters in all.
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5 || orientation == 8;
    QImage result = image;
    if (mirror || flip)
        result = result.mirrored(mirror, flip);
    if (orientation >= 5 && orientation <= 8)
        result = result.transformed(QTransform().rotate(90));
    return result;
}

QImage readPicture(const std::string& path, QSize atLeast)
{
    const std::vector<unsigned char> head = readHead(path, kExifSearchBytes);
    if (head.empty())
        throw NotAPicture("an empty file");
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return readJpeg(path, head, atLeast);
    return readWithQt(path);
}

QImage fitToFrame(const QImage& photo, Fit fit)
{
    const QSize frame(kFrameWidth, kFrameHeight);
    // In a 640 x 480 frame, a photo of 1000 x 500 becomes 960 x 480 when cropped, drawn at x =
    // -160 so that 160 columns are lost on each side. Letterboxed it becomes 640 x 320 at y = 80.
    const QImage scaled = photo.scaled(frame, fit == Fit::Crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    QImage result(frame, QImage::Format_RGB32);
    // Besides the bars, this colour shows through transparent parts, because the photo is drawn
    // over it.
    result.fill(kBarColour);
    QPainter painter(&result);
    painter.drawImage((kFrameWidth - scaled.width()) / 2, (kFrameHeight - scaled.height()) / 2, scaled);
    return result;
}

std::vector<unsigned char> encodeJpeg(const QImage& picture, int quality)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    // jpeg_std_error fills in all handlers, so error_exit is replaced after it, and both happen
    // before the compressor is created.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jumpOnEncoderError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = runEncoder(&cinfo, &errors, rgb, quality, &buffer, &size);
    // Safe on a struct that jpeg_create_compress left half made or never touched: it checks.
    jpeg_destroy_compress(&cinfo);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!encoded)
        throw ToolError(std::string("the JPEG encoder failed: ") + errors.message);
    return {buffer, buffer + size};
}

void writeBytes(const std::string& path, const void* data, std::size_t size)
{
    const auto failure = [&path](int error) {
        if (error == ENOSPC || error == EDQUOT)
            return ToolError("no room left on the disk for \"" + path + "\"");
        return ToolError("cannot write \"" + path + "\": " + std::strerror(error));
    };
    // O_EXCL makes an existing file an error instead of overwriting it. A write that fails later
    // leaves the partial file for the caller to deal with.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw failure(errno);
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // errno is saved first because close may change it. A write of 0 bytes sets no errno,
            // so it is reported as a full disk.
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            throw failure(error);
        }
        // A write may take part of the data: after 600 of 1000 bytes, the next round writes the
        // other 400.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0)
        throw failure(errno);
}

} // namespace glancework::librarytool
