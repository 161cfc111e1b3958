/*
 * Encodes and decodes PNG pictures through libpng, turning its jumping errors into a false return
 * and a message. A writer goes through Begin once, Row for each row from the top, then End, and
 * the encoded bytes reach the sink as libpng produces them. Reading goes from ReadPngRows through
 * decode to the caller's PngRowReader, first the size and then the rows in order; ReadPng is such
 * a reader that gathers a whole Picture.
 */
#include "pictures/png_file.h"

#include <algorithm>

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace vexa {

namespace {

// libpng reports an error by calling back and expects no return: the callbacks jump back to the
// setjmp of the call that is running. The functions that setjmp hold nothing that needs a
// destructor.
void onError(png_structp png, png_const_charp message)
{
    auto *error = static_cast<std::string *>(png_get_error_ptr(png));
    if (error)
        *error = message;
    // Never returns, so the message has to be stored first.
    png_longjmp(png, 1);
}

// Dropped here, since libpng's default handler would print warnings to stderr.
void onWarning(png_structp, png_const_charp) { }

void toSink(png_structp png, png_bytep data, png_size_t length)
{
    // A sink that returns false ends the running Begin, Row or End with false, through onError.
    if (!(*static_cast<PngWriter::Sink *>(png_get_io_ptr(png)))(
            reinterpret_cast<const char *>(data), length))
        png_error(png, "the picture could not be written");
}

// Given in place of a null pointer, for which libpng would flush the sink's address as if it were
// a FILE.
void flushNothing(png_structp) { }

struct Reading {
    const std::string *bytes;
    std::size_t at;
};

void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *from = static_cast<Reading *>(png_get_io_ptr(png));
    // at never passes the size, so the subtraction cannot wrap: with 10 bytes, at 8 and 4 asked
    // for, 2 are left and the read fails before anything is copied.
    if (from->bytes->size() - from->at < length)
        png_error(png, "the file is cut short");
    std::memcpy(data, from->bytes->data() + from->at, length);
    from->at += length;
}

} // namespace

struct PngWriter::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Appends to the caller's string, which is held by reference and must outlive the writer.
PngWriter::PngWriter(std::string &out)
    : PngWriter([&out](const char *bytes, std::size_t size) {
        out.append(bytes, size);
        return true;
    })
{
}

PngWriter::PngWriter(Sink sink)
    : m_state(new State)
    , m_sink(std::move(sink))
{
    // libpng keeps the addresses of m_error and m_sink, so both must stay in place until the write
    // struct is destroyed. A failed allocation is reported by Begin.
    m_state->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m_error, onError, onWarning);
    if (m_state->png)
        m_state->info = png_create_info_struct(m_state->png);
    if (m_state->info)
        png_set_write_fn(m_state->png, &m_sink, toSink, flushNothing);
}

PngWriter::~PngWriter()
{
    png_destroy_write_struct(&m_state->png, &m_state->info);
    delete m_state;
}

bool PngWriter::Begin(std::uint32_t width, std::uint32_t height, bool alpha)
{
    png_structp png = m_state->png;
    png_infop info = m_state->info;
    if (!png || !info) {
        m_error = "there is not enough memory for libpng";
        return false;
    }
    // Set again in each method, because a jump into a function that has already returned is
    // undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

// Needs a Begin that succeeded; pixels holds the whole row, 4 bytes a pixel with alpha and 3
// without.
bool PngWriter::Row(const std::uint8_t *pixels)
{
    if (setjmp(png_jmpbuf(m_state->png)))
        return false;
    png_write_row(m_state->png, pixels);
    return true;
}

bool PngWriter::End()
{
    if (setjmp(png_jmpbuf(m_state->png)))
        return false;
    png_write_end(m_state->png, nullptr);
    return true;
}

namespace {

/// The part of ReadPngRows that libpng may jump out of: only plain data lives here, and the
/// callbacks are called only between libpng's calls.
bool decode(png_structp png, png_infop info, int maxSide, std::uint64_t maxPixels,
    const PngRowReader &reader, std::vector<png_bytep> &rows, std::vector<png_byte> &buffer,
    std::vector<std::uint32_t> &pixels, bool &stopped)
{
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info),
                      height = png_get_image_height(png, info);
    // Multiplied in 64 bits, so that a large width and height cannot wrap below maxPixels.
    const bool tooLarge = width > png_uint_32(maxSide) || height > png_uint_32(maxSide)
        || std::uint64_t(width) * height > maxPixels;
    // begin is called even for a picture that is too large, so the reader learns its size; its
    // answer then changes nothing.
    if (!reader.begin(int(width), int(height), tooLarge) || tooLarge) {
        stopped = true;
        return false;
    }
    // Every colour type and depth as 8-bit RGBA; 16-bit channels rounded to the nearest.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the picture has none, so each pixel takes the 4 bytes that the
    // buffer and hand count on.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    pixels.resize(width);
    // An interlaced picture comes in passes over all its rows, so it is held whole; any other
    // is read a row at a time.
    const png_uint_32 held = passes > 1 ? height : 1;
    // A picture 100 wide and 50 high takes 20000 bytes interlaced, 400 otherwise.
    buffer.resize(std::size_t(width) * held * 4);
    rows.resize(held);
    for (png_uint_32 y = 0; y < held; ++y)
        rows[y] = buffer.data() + std::size_t(y) * width * 4;
    // Packs each pixel as 0xAARRGGBB: red 0x12, green 0x34, blue 0x56, opaque, gives 0xFF123456.
    // The same pixels buffer serves every row, so a reader must copy what it keeps.
    const auto hand = [&](png_uint_32 y, const png_byte *row) {
        for (png_uint_32 x = 0; x < width; ++x) {
            const png_byte *p = row + 4 * std::size_t(x);
            pixels[x] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16
                | std::uint32_t(p[1]) << 8 | p[2];
        }
        return reader.row(int(y), pixels.data());
    };
    if (passes > 1) {
        png_read_image(png, rows.data());
        for (png_uint_32 y = 0; y < height; ++y)
            if (!hand(y, rows[y])) {
                stopped = true;
                return false;
            }
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rows[0], nullptr);
            if (!hand(y, rows[0])) {
                stopped = true;
                return false;
            }
        }
    }
    // Reads on to the end of the file's chunks, so a file cut after its last row still fails,
    // though the reader has had every row.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool ReadPngRows(const std::string &bytes, int maxSide, std::uint64_t maxPixels,
    const PngRowReader &reader, std::string &error)
{
    error.clear();
    if (!IsPng(bytes)) {
        error = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "there is not enough memory for libpng";
        return false;
    }
    Reading from {&bytes, 0};
    png_set_read_fn(png, &from, readBytes);
    // These live in this frame, which the jump returns to, so their memory is released on an error
    // too.
    std::vector<png_byte> buffer;
    std::vector<png_bytep> rows;
    std::vector<std::uint32_t> pixels;
    bool ok = false, stopped = false;
    // After a jump ok is still false, as it is assigned only when decode returns.
    if (!setjmp(png_jmpbuf(png)))
        ok = decode(png, info, maxSide, maxPixels, reader, rows, buffer, pixels, stopped);
    png_destroy_read_struct(&png, &info, nullptr);
    // False with an empty error means that the reader stopped or the picture was too large, not
    // that the file is bad.
    if (stopped)
        error.clear();
    return ok;
}

bool ReadPng(const std::string &bytes, int maxSide, std::uint64_t maxPixels, Picture &picture,
    std::string &error)
{
    picture = Picture();
    PngRowReader reader;
    reader.begin = [&](int width, int height, bool tooLarge) {
        picture.width = width;
        picture.height = height;
        // A picture over the limits keeps its width and height but gets no pixels, so the caller
        // can tell its size.
        if (!tooLarge)
            picture.pixels.resize(std::size_t(width) * std::size_t(height));
        return true;
    };
    reader.row = [&](int y, const std::uint32_t *pixels) {
        std::copy(pixels, pixels + picture.width,
            picture.pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(picture.width)));
        return true;
    };
    return ReadPngRows(bytes, maxSide, maxPixels, reader, error);
}

} // namespace vexa
