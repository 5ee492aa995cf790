#include "jpeg/jpegdecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "base/files.h"
#include "base/glanceerror.h"
#include "jpeg/exiforientation.h"

namespace glancework {
namespace {

// libjpeg writes 0xAARRGGBB words when asked for B, G, R, A bytes on a little-endian machine.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr J_COLOR_SPACE kPaintColorSpace = JCS_EXT_ARGB;
#else
constexpr J_COLOR_SPACE kPaintColorSpace = JCS_EXT_BGRA;
#endif

// libjpeg's default error_exit() ends the process; ours jumps back into runDecoder instead.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// What the decode learns through libjpeg's callbacks, which find it as the client data.
struct DecodeState {
    jpeg_progress_mgr progress;
    int chargedScans = 0;
    long long charged = 0;
    int orientation = 0; // 0 until an EXIF block gives one
    // The first scan has begun: the decode size was chosen by the orientation known then, and a
    // block further on must not turn the picture out of it.
    bool pastHeader = false;
    std::vector<unsigned char> app1;
};

DecodeState& stateOf(j_decompress_ptr cinfo)
{
    return *static_cast<DecodeState*>(cinfo->client_data);
}

extern "C" void jumpOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings about corrupt data are expected from damaged files; the picture still loads.
extern "C" void discardMessage(j_common_ptr) {}

// What the scan libjpeg has just read the header of charges. The geometry is gone when this
// returns, so that limitScans may jump out of libjpeg with nothing left to destroy.
long long chargeOfScan(const jpeg_decompress_struct& cinfo)
{
    ScanGeometry scan;
    scan.width = cinfo.image_width;
    scan.height = cinfo.image_height;
    scan.progressive = cinfo.progressive_mode != FALSE;
    scan.arithmetic = cinfo.arith_code != FALSE;
    for (int i = 0; i < cinfo.num_components; ++i)
        scan.frame.push_back({cinfo.comp_info[i].h_samp_factor, cinfo.comp_info[i].v_samp_factor});
    for (int i = 0; i < cinfo.comps_in_scan; ++i)
        scan.inScan.push_back(cinfo.cur_comp_info[i]->component_index);
    return scanCharge(scan);
}

// libjpeg calls this before each step of its input, so every scan is charged, once, before a
// block of it is decoded.
extern "C" void limitScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    DecodeState& state = stateOf(decompress);
    if (decompress->input_scan_number == state.chargedScans || decompress->comps_in_scan < 1)
        return;
    state.chargedScans = decompress->input_scan_number;
    state.charged += chargeOfScan(*decompress);
    if (state.chargedScans > kMaxScans || state.charged > kMaxScanCharge)
        std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Copies the next bytes of the data; false when the source would have to suspend, which those
// used here never do (at the end of the data they supply an end marker).
bool readBytes(j_decompress_ptr cinfo, unsigned char* into, std::size_t count)
{
    jpeg_source_mgr& source = *cinfo->src;
    while (count > 0) {
        if (source.bytes_in_buffer == 0 && !source.fill_input_buffer(cinfo))
            return false;
        const std::size_t chunk = std::min(count, source.bytes_in_buffer);
        std::memcpy(into, source.next_input_byte, chunk);
        source.next_input_byte += chunk;
        source.bytes_in_buffer -= chunk;
        into += chunk;
        count -= chunk;
    }
    return true;
}

// Reads the APP1 segments before the image data for an EXIF orientation; the first segment that
// gives one counts. libjpeg would otherwise skip them.
extern "C" boolean readApp1(j_decompress_ptr cinfo)
{
    unsigned char lengthField[2];
    if (!readBytes(cinfo, lengthField, 2))
        return FALSE;
    const std::size_t length = static_cast<std::size_t>(lengthField[0]) << 8 | lengthField[1];
    const std::size_t bodySize = length > 2 ? length - 2 : 0;
    DecodeState& state = stateOf(cinfo);
    if (state.orientation != 0 || state.pastHeader) {
        if (bodySize > 0)
            cinfo->src->skip_input_data(cinfo, static_cast<long>(bodySize));
        return TRUE;
    }
    state.app1.resize(bodySize);
    if (!readBytes(cinfo, state.app1.data(), bodySize))
        return FALSE;
    state.orientation = exifOrientation(state.app1.data(), bodySize);
    return TRUE;
}

// The picture as its EXIF orientation (1 to 8) says to show it. Each orientation reads the
// stored pixels from one corner along a row or a column: shown pixel (x, y) is stored pixel
// origin + x * alongRow + y * alongColumn.
Picture turned(const Picture& stored, int orientation)
{
    const std::ptrdiff_t w = stored.width, h = stored.height, last = (h - 1) * w;
    struct Walk {
        std::ptrdiff_t origin, alongRow, alongColumn;
    };
    const Walk walks[8] = {
        {0, 1, w},              // 1: as stored
        {w - 1, -1, w},         // 2: mirrored
        {last + w - 1, -1, -w}, // 3: turned half round
        {last, 1, -w},          // 4: upside down
        {0, w, 1},              // 5: mirrored along the diagonal from top left
        {last, -w, 1},          // 6: turned a quarter clockwise
        {last + w - 1, -w, -1}, // 7: mirrored along the other diagonal
        {w - 1, w, -1},         // 8: turned a quarter anticlockwise
    };
    const Walk& walk = walks[orientation - 1];
    const bool sideways = orientation >= 5;
    Picture shown;
    shown.damaged = stored.damaged;
    shown.width = sideways ? stored.height : stored.width;
    shown.height = sideways ? stored.width : stored.height;
    shown.pixels.resize(stored.pixels.size());
    std::uint32_t* out = shown.pixels.data();
    for (std::ptrdiff_t y = 0; y < shown.height; ++y) {
        std::ptrdiff_t from = walk.origin + y * walk.alongColumn;
        for (std::ptrdiff_t x = 0; x < shown.width; ++x, from += walk.alongRow)
            *out++ = stored.pixels[static_cast<std::size_t>(from)];
    }
    return shown;
}

// The smallest of libjpeg's scales M/8 whose output still covers the box. A 640 x 480 picture
// comes out at exactly the layer's 480 x 360, a camera photo at an eighth of its size.
int scaleEighths(const jpeg_decompress_struct& cinfo, DecodeBox box)
{
    if (box.width <= 0 || box.height <= 0)
        return 8;
    for (int eighths = 1; eighths < 8; ++eighths) {
        const long long width = (static_cast<long long>(cinfo.image_width) * eighths + 7) / 8;
        const long long height = (static_cast<long long>(cinfo.image_height) * eighths + 7) / 8;
        if (width >= box.width && height >= box.height)
            return eighths;
    }
    return 8;
}

std::uint32_t cmykToPixel(const JSAMPLE* cmyk, bool inverted)
{
    // Photoshop, the usual source of CMYK JPEGs, stores the inks inverted and says so with its
    // Adobe marker.
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    const unsigned r = c * k / 255, g = m * k / 255, b = y * k / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Runs the libjpeg calls. Returns false when libjpeg reported an error. Everything it changes
// lives outside this frame, so the longjmp back into it skips no destructor and leaves no
// local in an indeterminate state.
bool runDecoder(jpeg_decompress_struct* cinfo, ErrorManager* errors, DecodeBox box, Picture* out,
                std::vector<JSAMPLE>* cmykRow)
{
    if (setjmp(errors->jump))
        return false;

    jpeg_read_header(cinfo, TRUE);
    stateOf(cinfo).pastHeader = true;
    if (static_cast<long long>(cinfo->image_width) * cinfo->image_height > kMaxSourcePixels)
        return false;

    // A picture stored on its side is scaled to cover the box turned with it, so that it comes
    // out as sharp as one stored upright.
    const bool sideways = stateOf(cinfo).orientation >= 5;
    const DecodeBox storedBox = sideways ? DecodeBox{box.height, box.width} : box;
    cinfo->scale_num = static_cast<unsigned>(scaleEighths(*cinfo, storedBox));
    cinfo->scale_denom = 8;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : kPaintColorSpace;
    jpeg_calc_output_dimensions(cinfo);
    if (static_cast<long long>(cinfo->output_width) * cinfo->output_height > kMaxOutputPixels)
        return false;

    jpeg_start_decompress(cinfo);
    const int width = static_cast<int>(cinfo->output_width);
    const int height = static_cast<int>(cinfo->output_height);
    out->pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    out->width = width;
    out->height = height;
    if (cmyk)
        cmykRow->resize(static_cast<std::size_t>(width) * 4);

    while (cinfo->output_scanline < cinfo->output_height) {
        std::uint32_t* const pixelRow = out->pixels.data() + static_cast<std::size_t>(cinfo->output_scanline) * width;
        JSAMPROW row = cmyk ? cmykRow->data() : reinterpret_cast<JSAMPROW>(pixelRow);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return false;
        if (cmyk) {
            for (int x = 0; x < width; ++x)
                pixelRow[x] = cmykToPixel(cmykRow->data() + 4 * x, cinfo->saw_Adobe_marker);
        }
    }
    // No jpeg_finish_decompress(): it only reads on to the end marker, and damage after the
    // last scan line must not cost the user a picture that decoded in full.
    return true;
}

Picture decode(DecodeBox box, void (*setSource)(j_decompress_ptr, void*), void* source)
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    DecodeState state{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jumpOnError;
    errors.pub.output_message = discardMessage;
    state.progress.progress_monitor = limitScans;

    Picture picture;
    std::vector<JSAMPLE> cmykRow;
    volatile bool decoded = false; // set after the setjmp below, so it must not live in a register
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
        cinfo.client_data = &state;
        cinfo.progress = &state.progress;
        jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, readApp1);
        setSource(&cinfo, source);
        decoded = runDecoder(&cinfo, &errors, box, &picture, &cmykRow);
    }
    jpeg_destroy_decompress(&cinfo);
    if (!decoded)
        throw GlanceError("JPEG error");
    picture.damaged = errors.pub.num_warnings > 0;
    if (state.orientation > 1)
        return turned(picture, state.orientation);
    return picture;
}

struct MemorySource {
    const unsigned char* data;
    std::size_t size;
};

void setMemorySource(j_decompress_ptr cinfo, void* source)
{
    auto* memory = static_cast<MemorySource*>(source);
    jpeg_mem_src(cinfo, memory->data, static_cast<unsigned long>(memory->size));
}

void setFileSource(j_decompress_ptr cinfo, void* source)
{
    jpeg_stdio_src(cinfo, static_cast<std::FILE*>(source));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool startsLikeJpeg(const unsigned char* bytes, std::size_t size)
{
    return size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

} // namespace

Picture decodeJpeg(const unsigned char* data, std::size_t size, DecodeBox box)
{
    if (size == 0)
        return {};
    if (!startsLikeJpeg(data, size))
        throw GlanceError("Wrong image format");
    if (static_cast<unsigned long long>(size) > kMaxFileBytes)
        throw GlanceError("JPEG error");
    MemorySource source{data, size};
    return decode(box, setMemorySource, &source);
}

Picture loadJpegFile(const std::string& path, DecodeBox box)
{
    // Only regular files load, and a FIFO in a library cannot hang the program.
    RegularFile opened(path);
    if (!opened)
        throw unableToOpen(path);
    const std::uint64_t fileBytes = opened.size();
    std::unique_ptr<std::FILE, FileCloser> file(opened.releaseAsStream());
    if (!file)
        throw unableToOpen(path);

    unsigned char magic[2];
    const std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
    if (std::ferror(file.get()))
        throw unableToOpen(path);
    if (got == 0)
        return {};
    if (!startsLikeJpeg(magic, got))
        throw GlanceError("Wrong image format");
    if (fileBytes > static_cast<std::uint64_t>(kMaxFileBytes))
        throw GlanceError("JPEG error");
    std::rewind(file.get());
    return decode(box, setFileSource, file.get());
}

} // namespace glancework
