/*
 * Carries a photo from file to library picture: readPicture() picks a decoder by the file's first
 * bytes, fitToFrame() paints the image onto a frame of fixed size, encodeJpeg() compresses it in
 * memory and writeBytes() stores it. Failures to read one input are thrown as NotAPicture or its
 * subclass, so a caller can skip that file, while encoding and writing failures are MakingError.
 * libjpeg's encoder reports errors by a jump, which is confined to runEncoder() and turned into an
 * exception outside it.
 */
#include "librarymaking/pictureio.h"

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "base/files.h"
#include "base/glanceerror.h"
#include "jpeg/jpegdecoder.h"

namespace glancework::librarymaking {
namespace {

constexpr char kDamaged[] = "damaged or cut short: only part of it can be read";

// What transparent parts of a photo and the letterbox bars become.
constexpr QRgb kBarColour = qRgb(24, 24, 24);

// The picture's rows lie back to back, four bytes a pixel, and are copied unchanged, so their
// layout has to match RGB32. Widening y first keeps the offset from overflowing an int.
QImage toImage(const Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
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

QImage readJpeg(const std::string& path, QSize atLeast)
{
    // The loader turns the picture upright as its EXIF orientation says.
    Picture picture;
    // The loader's own exception type is translated here, so that one undecodable file is skipped
    // instead of ending the whole making.
    try {
        picture = loadJpegFile(path, DecodeBox{atLeast.width(), atLeast.height()});
    } catch (const GlanceError& error) {
        throw NotAPicture("a JPEG file libjpeg cannot decode (" + error.message() + ")");
    }
    if (picture.isEmpty())
        throw NotAPicture("an empty file");
    if (picture.damaged)
        throw DamagedPicture(kDamaged);
    return toImage(picture);
}

QImage readWithQt(const std::string& path)
{
    QImageReader reader(QFile::decodeName(path.c_str()));
    // The content decides the format, so a photo with the wrong file extension can still be read.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // Must come before the general null check, which would otherwise report a recognised but
    // corrupt picture as no picture at all.
    if (image.isNull() && reader.error() == QImageReader::InvalidDataError)
        throw DamagedPicture(kDamaged);
    if (image.isNull())
        throw NotAPicture("not a picture (" + reader.errorString().toStdString() + ")");
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

struct JpegErrors {
    // Has to stay the first member: libjpeg only knows a pointer to pub, and the error handler
    // casts that pointer back to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. The handler may not return, so it
// saves the message and jumps back to runEncoder().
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
    // Set before the first libjpeg call, since even jpeg_create_compress can fail and jump.
    if (setjmp(errors->jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo->image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    // Optimal Huffman tables keep the file baseline and make it a tenth smaller.
    cinfo->optimize_coding = TRUE;
    jpeg_start_compress(cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which is what ends the loop.
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

QImage readPicture(const std::string& path, QSize atLeast)
{
    const std::vector<unsigned char> head = readHead(path, 3);
    if (head.empty())
        throw NotAPicture("an empty file");
    // These bytes open a JPEG file whatever its name says. A file shorter than three bytes goes to
    // Qt, which then reports it.
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return readJpeg(path, atLeast);
    return readWithQt(path);
}

QSize frameSize(PictureSize size)
{
    return size == PictureSize::Large ? QSize(3 * kFrameWidth, 3 * kFrameHeight) : QSize(kFrameWidth, kFrameHeight);
}

QImage fitToFrame(const QImage& photo, Fit fit, PictureSize size)
{
    const QSize frame = frameSize(size);
    // A 1600 x 900 photo in the 640 x 480 frame becomes 853 x 480 with Crop and is drawn at x =
    // -106, so the painter clips both sides. With Letterbox it becomes 640 x 360 and is drawn at y
    // = 60, between two bars.
    const QImage scaled = photo.scaled(frame, fit == Fit::Crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    QImage result(frame, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill has to come before the painting; it also
    // shows through where the photo is transparent.
    result.fill(kBarColour);
    QPainter painter(&result);
    painter.drawImage((frame.width() - scaled.width()) / 2, (frame.height() - scaled.height()) / 2, scaled);
    return result;
}

std::vector<unsigned char> encodeJpeg(const QImage& picture, int quality)
{
    // Three packed bytes a pixel is the row layout that JCS_RGB with three components reads.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    // Has to follow jpeg_std_error, which fills in all the handlers and would overwrite this one.
    errors.pub.error_exit = jumpOnEncoderError;
    // Kept outside runEncoder() so that both values outlive a jump. Starting from null makes
    // jpeg_mem_dest allocate the buffer with malloc, and the caller has to free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = runEncoder(&cinfo, &errors, rgb, quality, &buffer, &size);
    // Safe on a struct that jpeg_create_compress left half made or never touched: it checks.
    jpeg_destroy_compress(&cinfo);
    // Frees the buffer on the throw as well as on the return, where the bytes are copied into the
    // vector first.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!encoded)
        throw MakingError(std::string("the JPEG encoder failed: ") + errors.message);
    return {buffer, buffer + size};
}

void writeBytes(const std::string& path, const void* data, std::size_t size)
{
    const auto failure = [&path](int error) {
        if (error == ENOSPC || error == EDQUOT)
            return MakingError("no room left on the disk for \"" + path + "\"", MakingError::Reason::NoRoom);
        return MakingError("cannot write \"" + path + "\": " + std::strerror(error));
    };
    if (const int error = writeNewFile(path, data, size); error != 0)
        throw failure(error);
}

} // namespace glancework::librarymaking
