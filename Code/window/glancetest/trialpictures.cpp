/*
 * Gathers the scene, mask and field of one trial into a TrialPictures, either from a scene already
 * composed or from a JPEG file. A composed scene's images are copied by pictureOf; a file is
 * decoded and stretched first, and its mask and grey are then worked out from those same pixels.
 */
#include "window/glancetest/trialpictures.h"

#include <cstring>
#include <exception>

#include "base/glanceerror.h"
#include "jpeg/jpegdecoder.h"
#include "jpeg/picturescaling.h"
#include "scenes/scenemask.h"

std::shared_ptr<const glancework::Picture> pictureOf(const QImage& image)
{
    // The copy below counts on four bytes a pixel, which RGB32 has; an image already in that
    // format is shared, not converted.
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    auto picture = std::make_shared<glancework::Picture>();
    picture->width = rgb.width();
    picture->height = rgb.height();
    picture->pixels.resize(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    // Row by row, because a QImage's lines may be longer than their pixels while the picture's
    // rows lie end to end: at width 100, row 2 starts at pixel 200.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(picture->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb.width()),
                    rgb.constScanLine(y), static_cast<std::size_t>(rgb.width()) * 4);
    return picture;
}

glancework::TrialPictures trialPictures(const glancework::scenes::PreparedScene& scene)
{
    glancework::TrialPictures pictures;
    pictures.box = {scene.picture.width(), scene.picture.height()};
    pictures.scene = pictureOf(scene.picture);
    pictures.mask = pictureOf(scene.mask);
    pictures.field = scene.field;
    pictures.truth = scene.truth;
    return pictures;
}

glancework::TrialPictures libraryTrialPictures(const std::string& path, std::uint32_t maskSeed,
                                               glancework::DecodeBox box)
{
    glancework::TrialPictures pictures;
    pictures.box = box;
    try {
        auto picture =
            std::make_shared<const glancework::Picture>(glancework::stretched(glancework::loadJpegFile(path, box), box));
        // Borrows the pixels without copying them, so picture has to keep them alive while wrapped
        // is in use.
        const QImage wrapped(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                             picture->width * 4, QImage::Format_RGB32);
        pictures.mask = pictureOf(glancework::scenes::phaseScrambled(wrapped, maskSeed));
        pictures.field = glancework::scenes::meanGrey(wrapped);
        // Moves only the pointer, and comes last: a failure in any step above leaves the scene
        // unset.
        pictures.scene = std::move(picture);
    } catch (const glancework::GlanceError& error) {
        pictures.failure = "the picture " + path + " cannot be shown: " + error.message();
    } catch (const std::exception& error) {
        pictures.failure = "the picture " + path + " cannot be shown: " + error.what();
    }
    return pictures;
}
