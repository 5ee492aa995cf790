// Bytes as a picture file, through the loader the handlers use (scaled to the picture box), and
// the same bytes through the in-memory decoder, which must agree with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/glanceerror.h"
#include "jpeg/jpegdecoder.h"
#include "memoryfile.h"
#include "training/viewstate.h"

using namespace glancework;

namespace {

struct Outcome {
    Picture picture;
    std::string failure;
};

template <typename Load>
Outcome outcomeOf(Load load)
{
    try {
        return {load(), ""};
    } catch (const GlanceError& error) {
        return {{}, error.message()};
    }
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzing::MemoryFile file;
    file.fill(data, size);
    const DecodeBox box{kLayerWidth, kLayerHeight};

    const Outcome loaded = outcomeOf([&] { return loadJpegFile(file.path(), box); });
    const Outcome decoded = outcomeOf([&] { return decodeJpeg(data, size, box); });

    check(loaded.failure == "" || loaded.failure == "Wrong image format" || loaded.failure == "JPEG error");
    check(loaded.failure == decoded.failure);
    const Picture& picture = loaded.picture;
    check(picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height);
    check(picture.width == decoded.picture.width && picture.height == decoded.picture.height);
    // libjpeg-turbo decodes damaged data a little differently by how much of it is buffered (its
    // fast Huffman decoder needs a full buffer), and the file is read in blocks.
    check(picture.damaged || decoded.picture.damaged || picture.pixels == decoded.picture.pixels);
    for (std::uint32_t pixel : picture.pixels)
        check(pixel >> 24 == 0xFF);
    return 0;
}
