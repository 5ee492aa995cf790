#include "jpegwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glancework::testing {
namespace {

void fillRow(const JpegSpec& spec, int y, std::vector<unsigned char>& row)
{
    for (int x = 0; x < spec.width; ++x) {
        unsigned r, g, b;
        if (spec.solid >= 0) {
            r = (spec.solid >> 16) & 0xFF;
            g = (spec.solid >> 8) & 0xFF;
            b = spec.solid & 0xFF;
        } else {
            // A gradient with a fine texture, so the file is not all header as a plain gradient's is.
            const unsigned texture = static_cast<unsigned>((x * 7 + y * 13) ^ (x * y)) & 0x3F;
            r = static_cast<unsigned>(x * 191 / std::max(1, spec.width - 1)) + texture;
            g = static_cast<unsigned>(y * 191 / std::max(1, spec.height - 1)) + texture;
            b = 96 + texture;
        }
        switch (spec.colour) {
        case JpegColour::Grey:
            row[x] = static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000);
            break;
        case JpegColour::Rgb:
            row[3 * x] = static_cast<unsigned char>(r);
            row[3 * x + 1] = static_cast<unsigned char>(g);
            row[3 * x + 2] = static_cast<unsigned char>(b);
            break;
        case JpegColour::CmykInverted: {
            // Photoshop's convention: K = 1 - max, inks stored inverted.
            const unsigned k = 255 - std::max({r, g, b});
            const unsigned scale = 255 - k;
            const auto ink = [&](unsigned v) { return scale == 0 ? 0u : (scale - v) * 255 / scale; };
            row[4 * x] = static_cast<unsigned char>(255 - ink(r));
            row[4 * x + 1] = static_cast<unsigned char>(255 - ink(g));
            row[4 * x + 2] = static_cast<unsigned char>(255 - ink(b));
            row[4 * x + 3] = static_cast<unsigned char>(255 - k);
            break;
        }
        }
    }
}

} // namespace

std::vector<unsigned char> makeJpeg(const JpegSpec& spec)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = static_cast<JDIMENSION>(spec.width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.height);
    const int components = spec.colour == JpegColour::Grey ? 1 : spec.colour == JpegColour::Rgb ? 3 : 4;
    cinfo.input_components = components;
    cinfo.in_color_space = spec.colour == JpegColour::Grey ? JCS_GRAYSCALE
                           : spec.colour == JpegColour::Rgb ? JCS_RGB
                                                            : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = spec.arithmetic ? TRUE : FALSE;

    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(spec.width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(spec, static_cast<int>(cinfo.next_scanline), row);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, const std::string& text)
{
    writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t frameHeaderOffset(const std::vector<unsigned char>& jpeg)
{
    // Walk the marker segments after SOI until a start-of-frame (C0..CF but C4, C8, CC).
    std::size_t i = 2;
    while (i + 4 < jpeg.size() && jpeg[i] == 0xFF) {
        const unsigned char marker = jpeg[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return i + 5;
        i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    throw std::runtime_error("no start-of-frame marker");
}

std::vector<unsigned char> withScansRepeated(const std::vector<unsigned char>& jpeg, int times)
{
    // The scans begin with the first table or scan header after the frame header and end
    // before the end-of-image marker.
    std::size_t i = 2, first = 0;
    while (first == 0 && i + 4 < jpeg.size() && jpeg[i] == 0xFF) {
        const unsigned char marker = jpeg[i + 1];
        if ((marker == 0xC4 || marker == 0xDA) && frameHeaderOffset(jpeg) < i)
            first = i;
        i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    if (first == 0 || jpeg.size() < 2 || jpeg[jpeg.size() - 2] != 0xFF || jpeg[jpeg.size() - 1] != 0xD9)
        throw std::runtime_error("no scans to repeat");
    std::vector<unsigned char> repeated(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(first));
    for (int n = 0; n < times; ++n)
        repeated.insert(repeated.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(first), jpeg.end() - 2);
    repeated.insert(repeated.end(), {0xFF, 0xD9});
    return repeated;
}

void makeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot make a socket at " + path);
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glancework-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

} // namespace glancework::testing
