/*
 * Builds JPEG files in memory and rewrites their bytes, and sets up the files, folders and process
 * ids that tests act on. makeJpeg asks fillRow for one row of samples at a time and hands it to
 * libjpeg's compressor. The functions that alter a JPEG work on byte vectors and return a new one,
 * so their calls can be nested before writeFile puts the result on disk. To find their place they
 * step from marker to marker by the two-byte segment lengths, starting at offset 2, behind the
 * start-of-image marker.
 */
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
#include <sys/wait.h>
#include <unistd.h>

namespace glancework::testing {
namespace {

// Where several patterns are set, pixelStripes wins over quarters, quarters over solid, and the
// gradient is what remains. The row must already hold width times the component count in bytes, as
// makeJpeg sizes it.
void fillRow(const JpegSpec& spec, int y, std::vector<unsigned char>& row)
{
    for (int x = 0; x < spec.width; ++x) {
        unsigned r, g, b;
        if (spec.pixelStripes) {
            r = g = b = x % 2 ? 255 : 0;
        } else if (spec.quarters) {
            // The lower half adds 2 and the right half adds 1: in a 64 x 48 picture, x = 40 and y
            // = 10 give index 1, the top right colour. With an odd size the middle column or row
            // falls to the right or lower half.
            const std::uint32_t colour = kQuarterColours[(y >= spec.height / 2 ? 2 : 0) + (x >= spec.width / 2 ? 1 : 0)];
            r = colour >> 16;
            g = (colour >> 8) & 0xFF;
            b = colour & 0xFF;
        } else if (spec.solid >= 0) {
            r = (spec.solid >> 16) & 0xFF;
            g = (spec.solid >> 8) & 0xFF;
            b = spec.solid & 0xFF;
        } else {
            // A gradient with a fine texture, so the file is not all header as a plain gradient's is.
            const unsigned texture = static_cast<unsigned>((x * 7 + y * 13) ^ (x * y)) & 0x3F;
            // The ramp ends at 191 and the texture at 63, so a sum reaches 254 at most and fits a
            // byte. The max keeps a picture one pixel wide or high from dividing by zero.
            r = static_cast<unsigned>(x * 191 / std::max(1, spec.width - 1)) + texture;
            g = static_cast<unsigned>(y * 191 / std::max(1, spec.height - 1)) + texture;
            b = 96 + texture;
        }
        switch (spec.colour) {
        case JpegColour::Grey:
            // The weights add up to 1000, so white stays 255 and black stays 0.
            row[x] = static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000);
            break;
        case JpegColour::Rgb:
            row[3 * x] = static_cast<unsigned char>(r);
            row[3 * x + 1] = static_cast<unsigned char>(g);
            row[3 * x + 2] = static_cast<unsigned char>(b);
            break;
        case JpegColour::CmykInverted:
        case JpegColour::CmykPlain: {
            // K = 1 - max; Photoshop stores the inks inverted.
            const unsigned k = 255 - std::max({r, g, b});
            const unsigned scale = 255 - k;
            // Ink is measured against what black leaves over. For 0x2040A0 the brightest channel
            // is 160, so k is 95, scale is 160 and the inks are 204, 153 and 0. Pure black has
            // scale 0 and would divide by zero, so its three inks are set to 0.
            const auto ink = [&](unsigned v) { return scale == 0 ? 0u : (scale - v) * 255 / scale; };
            // XOR with 255 turns a byte v into 255 - v, and XOR with 0 leaves it alone, so one
            // expression serves both ink kinds.
            const unsigned flip = spec.colour == JpegColour::CmykInverted ? 255 : 0;
            row[4 * x] = static_cast<unsigned char>(flip ^ ink(r));
            row[4 * x + 1] = static_cast<unsigned char>(flip ^ ink(g));
            row[4 * x + 2] = static_cast<unsigned char>(flip ^ ink(b));
            row[4 * x + 3] = static_cast<unsigned char>(flip ^ k);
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
    // The error manager has to be in place before the compressor is created. The standard one ends
    // the process on a fatal error, which is why no result is checked below.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);

    // Starting from null and 0, libjpeg allocates the output itself. The pointer and size are
    // final once jpeg_finish_compress has run, and the memory is then the caller's to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = static_cast<JDIMENSION>(spec.width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.height);
    const int components = spec.colour == JpegColour::Grey ? 1 : spec.colour == JpegColour::Rgb ? 3 : 4;
    const bool cmyk = components == 4;
    cinfo.input_components = components;
    cinfo.in_color_space = spec.colour == JpegColour::Grey ? JCS_GRAYSCALE
                           : spec.colour == JpegColour::Rgb ? JCS_RGB
                                                            : JCS_CMYK;
    // The defaults depend on the input colour space set above and overwrite the other settings, so
    // quality, marker, sampling and progression must come after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    // For CMYK the defaults switch the Adobe marker on, so the plain kind has to switch it off.
    if (cmyk)
        cinfo.write_Adobe_marker = spec.colour == JpegColour::CmykInverted ? TRUE : FALSE;
    if (spec.colour == JpegColour::Rgb) {
        // Component 0 is the brightness and the two colour components stay at 1 x 1. Brightness
        // factors of 2 x 2 therefore give 4:2:0, 2 x 1 give 4:2:2 and 1 x 1 give 4:4:4.
        cinfo.comp_info[0].h_samp_factor = spec.chroma == Chroma::Sub444 ? 1 : 2;
        cinfo.comp_info[0].v_samp_factor = spec.chroma == Chroma::Sub420 ? 2 : 1;
    }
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
    // A failed open leaves the stream in a failed state too, so this one check covers opening as
    // well as writing.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, const std::string& text)
{
    writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

void makeDefaultLibrary(const std::string& workingFolder, const std::vector<unsigned char>& cover,
                        const std::vector<unsigned char>& card, const std::vector<unsigned char>& picture)
{
    const std::string random = workingFolder + "/Categories/01-Random";
    std::filesystem::create_directories(random);
    writeFile(random + "/00.jpg", cover);
    writeFile(random + "/0.jpg", card);
    writeFile(random + "/1.jpg", picture);
    // The link target is relative and resolves within the links' own folder. Creating a link fails
    // if its name is already there, so the folder must not hold these numbers yet.
    for (int number = 2; number <= 300; ++number)
        std::filesystem::create_symlink("1.jpg", random + "/" + std::to_string(number) + ".jpg");
}

// A file that cannot be opened gives an empty vector, not an exception.
std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t frameHeaderOffset(const std::vector<unsigned char>& jpeg)
{
    // Walk the marker segments after SOI until a start-of-frame (C0..CF but C4, C8, CC).
    std::size_t i = 2;
    // The bound keeps the marker and both length bytes readable; a file that ends earlier, or a
    // byte other than FF where a marker is due, leads to the throw below.
    while (i + 4 < jpeg.size() && jpeg[i] == 0xFF) {
        const unsigned char marker = jpeg[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return i + 5;
        // A segment's length counts its own two bytes but not the marker's two. A segment at
        // offset 2 with length 16 puts the next marker at 20.
        i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    throw std::runtime_error("no start-of-frame marker");
}

std::vector<unsigned char> withDeclaredSize(std::vector<unsigned char> jpeg, int width, int height)
{
    const std::size_t at = frameHeaderOffset(jpeg);
    // Height comes before width, high byte first: 300 is stored as 01 2C. Bits above the lowest 16
    // are dropped.
    jpeg.at(at) = static_cast<unsigned char>(height >> 8);
    jpeg.at(at + 1) = static_cast<unsigned char>(height);
    jpeg.at(at + 2) = static_cast<unsigned char>(width >> 8);
    jpeg.at(at + 3) = static_cast<unsigned char>(width);
    return jpeg;
}

std::vector<unsigned char> exifSegment(int orientation, bool littleEndian)
{
    std::vector<unsigned char> segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // For 0x0112 in two bytes this writes 12 01 in little-endian order and 01 12 in
            // big-endian order.
            const int shift = 8 * (littleEndian ? i : bytes - 1 - i);
            segment.push_back(static_cast<unsigned char>(value >> shift));
        }
    };
    segment.insert(segment.end(), 2, littleEndian ? 'I' : 'M');
    put(42, 2);
    // Offsets inside the block count from the byte-order letters at index 10 of the segment, so 8
    // points to index 18.
    put(8, 4);      // the first image directory right after this header
    put(1, 2);      // one entry:
    put(0x0112, 2); // Orientation,
    put(3, 2);      // a SHORT,
    put(1, 4);      // one of them,
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
    // padding has to follow it.
    put(static_cast<std::uint32_t>(orientation), 2);
    put(0, 2);      // the rest of the value field
    put(0, 4);      // no next directory
    // The length can be filled in once the segment is complete: 36 bytes less the marker give 34.
    // It is high byte first whatever the EXIF byte order.
    const std::size_t length = segment.size() - 2;
    segment[2] = static_cast<unsigned char>(length >> 8);
    segment[3] = static_cast<unsigned char>(length);
    return segment;
}

std::vector<unsigned char> withExifField(std::vector<unsigned char> segment, std::size_t offset, std::uint32_t value,
                                         int bytes)
{
    // The order is read from the segment as it stands, so overwriting the byte-order letters
    // changes how later calls write their fields.
    const bool little = segment.at(kExifOffsets.byteOrder) == 'I';
    for (int i = 0; i < bytes; ++i)
        segment.at(offset + static_cast<std::size_t>(i)) = static_cast<unsigned char>(value >> (8 * (little ? i : bytes - 1 - i)));
    return segment;
}

std::vector<unsigned char> withSegment(const std::vector<unsigned char>& jpeg, const std::vector<unsigned char>& segment,
                                       unsigned char beforeMarker)
{
    std::size_t at = 2;
    // This walk knows segments but not entropy-coded data, so beforeMarker should stand no later
    // than the first scan header. Running off the end throws std::out_of_range.
    while (beforeMarker != 0 && jpeg.at(at + 1) != beforeMarker)
        at += 2 + (static_cast<std::size_t>(jpeg.at(at + 2)) << 8 | jpeg.at(at + 3));
    std::vector<unsigned char> result(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    result.insert(result.end(), segment.begin(), segment.end());
    result.insert(result.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    return result;
}

std::vector<unsigned char> withSegmentBeforeScan(const std::vector<unsigned char>& jpeg,
                                                 const std::vector<unsigned char>& segment, int scan)
{
    // Segment after segment by their lengths; past a scan header, its entropy-coded data up to
    // the next marker, an FF byte followed by neither a stuffed zero nor a restart number.
    std::size_t at = 2;
    for (int found = 0;;) {
        if (at + 3 >= jpeg.size() || jpeg[at] != 0xFF || jpeg[at + 1] == 0xD9)
            throw std::runtime_error("the file has fewer scans");
        const unsigned char marker = jpeg[at + 1];
        // For scan 2 the first scan header raises found to 1 and is passed over, and the second
        // stops the walk on its FF byte. The new segment thus lands after any tables that precede
        // that scan.
        if (marker == 0xDA && ++found == scan)
            break;
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (marker == 0xDA) {
            while (at + 1 < jpeg.size() &&
                   !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7)))
                ++at;
        }
    }
    std::vector<unsigned char> result(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    result.insert(result.end(), segment.begin(), segment.end());
    result.insert(result.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    return result;
}

std::vector<unsigned char> withScansRepeated(const std::vector<unsigned char>& jpeg, int times)
{
    // The scans begin with the first table or scan header after the frame header and end
    // before the end-of-image marker.
    std::size_t i = 2, first = 0;
    while (first == 0 && i + 4 < jpeg.size() && jpeg[i] == 0xFF) {
        const unsigned char marker = jpeg[i + 1];
        // Tables ahead of the frame header are left out of the repeated part. Offset 0 can mean
        // "not found yet" because the walk starts at 2.
        if ((marker == 0xC4 || marker == 0xDA) && frameHeaderOffset(jpeg) < i)
            first = i;
        i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    if (first == 0 || jpeg.size() < 2 || jpeg[jpeg.size() - 2] != 0xFF || jpeg[jpeg.size() - 1] != 0xD9)
        throw std::runtime_error("no scans to repeat");
    std::vector<unsigned char> repeated(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(first));
    // The last two bytes are left off so that the end-of-image marker appears once, after the last
    // copy. One time gives back the same file, and 0 leaves the headers and that marker.
    for (int n = 0; n < times; ++n)
        repeated.insert(repeated.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(first), jpeg.end() - 2);
    repeated.insert(repeated.end(), {0xFF, 0xD9});
    return repeated;
}

void makeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, which leaves room for the terminating zero that the
    // initialisation above put there.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the file, and closing the descriptor does not remove it. A path that already
    // exists makes the bind fail.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot make a socket at " + path);
}

long endedProcessId()
{
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    // _exit skips the exit handlers and the flushing of buffered output that the child inherited
    // from the test process.
    if (child == 0)
        ::_exit(0);
    // Until the parent waits for it, the ended child remains a zombie and its id stays taken.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glancework-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // A test may have taken away the owner's rights to the folder, which would block its removal.
    // The error codes keep both calls from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

} // namespace glancework::testing
