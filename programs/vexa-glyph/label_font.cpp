// The sheet's labels through fontconfig and FreeType. Qt would do the same work but keep what
// it met: the font files mapped whole and every glyph's metrics, which for a sheet of ten
// thousand CJK characters was most of the memory the sheet took.
#include "label_font.h"

#include "freetype_handles.h"

#include <fontconfig/fontconfig.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vexa {

namespace {

/// FreeType's reads of a font file, each from the descriptor at its offset: the file's bytes
/// pass through and are not kept, as a mapping of the file would keep them resident.
unsigned long readAt(
    FT_Stream stream, unsigned long offset, unsigned char *buffer, unsigned long count)
{
    if (count == 0) // a seek: an error past the end
        return offset > stream->size ? 1 : 0;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = ::pread(
            int(stream->descriptor.value), buffer + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

/// One of the fonts fontconfig gave, opened when a label first needs a character of it.
struct LabelFace {
    std::string file;
    int index = 0;
    const FcCharSet *characters = nullptr; ///< owned by the font set
    bool tried = false;
    int fd = -1;
    FT_StreamRec stream {}; ///< read by the face until it is done
    FT_Face face = nullptr;

    LabelFace() = default;
    LabelFace(const LabelFace &) = delete;
    LabelFace &operator=(const LabelFace &) = delete;
    ~LabelFace()
    {
        if (face)
            FT_Done_Face(face); // before the descriptor its stream reads
        if (fd >= 0)
            ::close(fd);
    }

    /// The face at pixelSize, or null when its file cannot be read as a font.
    FT_Face open(FT_Library library, int pixelSize)
    {
        if (tried)
            return face;
        tried = true;
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return nullptr;
        stream.size = static_cast<unsigned long>(st.st_size);
        stream.descriptor.value = fd;
        stream.read = readAt;
        FT_Open_Args args {};
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream;
        if (FT_Open_Face(library, &args, index, &face) != 0)
            return face = nullptr;
        FT_Face f = face;
        FT_Error e = 0;
        if (FT_IS_SCALABLE(f)) {
            e = FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
        } else if (f->num_fixed_sizes > 0) {
            // a bitmap font: its strike nearest the size
            int best = 0;
            for (int i = 1; i < f->num_fixed_sizes; ++i)
                if (std::abs(f->available_sizes[i].height - pixelSize)
                    < std::abs(f->available_sizes[best].height - pixelSize))
                    best = i;
            e = FT_Select_Size(f, best);
        } else {
            e = 1;
        }
        if (e) {
            FT_Done_Face(f);
            face = nullptr;
        }
        return face;
    }
};

} // namespace

struct LabelFont::Fonts {
    int pixelSize = 0;
    FcConfig *config = nullptr;
    FcFontSet *set = nullptr;
    FreeTypeLibrary library;
    std::vector<std::unique_ptr<LabelFace>> faces; ///< in fontconfig's order of preference
    int ascent = 0; ///< the first font's, in pixels

    ~Fonts()
    {
        faces.clear();
        if (set)
            FcFontSetDestroy(set);
        if (config)
            FcConfigDestroy(config);
    }

    /// The face and glyph that draw code: the first font's that has it, else the first font's
    /// box for a missing glyph; a null face when no font could be opened.
    std::pair<FT_Face, FT_UInt> glyphOf(std::uint32_t code)
    {
        FT_Face first = nullptr;
        for (auto &candidate : faces) {
            const bool has = FcCharSetHasChar(candidate->characters, code);
            if (!has && first)
                continue;
            FT_Face f = candidate->open(library.handle, pixelSize);
            if (!f)
                continue;
            if (!first)
                first = f;
            if (has)
                if (const FT_UInt glyph = FT_Get_Char_Index(f, code))
                    return {f, glyph};
        }
        return {first, 0};
    }
};

LabelFont::LabelFont(int pixelSize)
    : fonts(std::make_unique<Fonts>())
{
    Fonts &f = *fonts;
    f.pixelSize = pixelSize;
    f.config = FcInitLoadConfigAndFonts();
    if (!f.config || FT_Init_FreeType(&f.library.handle) != 0)
        return;
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
    if (!pattern)
        return;
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(f.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // trimmed: only the fonts that add characters to those before them
    f.set = FcFontSort(f.config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!f.set)
        return;
    for (int i = 0; i < f.set->nfont; ++i) {
        FcChar8 *file = nullptr;
        FcCharSet *characters = nullptr;
        int index = 0;
        if (FcPatternGetString(f.set->fonts[i], FC_FILE, 0, &file) != FcResultMatch
            || FcPatternGetCharSet(f.set->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch)
            continue;
        FcPatternGetInteger(f.set->fonts[i], FC_INDEX, 0, &index);
        auto face = std::make_unique<LabelFace>();
        face->file = reinterpret_cast<const char *>(file);
        face->index = index;
        face->characters = characters;
        f.faces.push_back(std::move(face));
    }
    if (const FT_Face first = f.glyphOf(' ').first)
        f.ascent = int((first->size->metrics.ascender + 63) >> 6);
}

LabelFont::~LabelFont() = default;

void LabelFont::Draw(QImage &image, int left, int width, int top, const std::string &text)
{
    // a name that is not UTF-8 shows U+FFFD where its bytes are not
    const QList<uint> codes = QString::fromStdString(text).toUcs4();
    std::vector<std::pair<FT_Face, FT_UInt>> glyphs;
    long extent = 0; // the advances together, in pixels
    for (const uint code : codes) {
        const auto glyph = fonts->glyphOf(code);
        if (!glyph.first || FT_Load_Glyph(glyph.first, glyph.second, FT_LOAD_DEFAULT) != 0)
            continue;
        glyphs.push_back(glyph);
        extent += (glyph.first->glyph->advance.x + 32) >> 6;
    }
    long penX = left + (width - extent) / 2;
    const long baseline = top + fonts->ascent;
    for (const auto &[face, index] : glyphs) {
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if (mono || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const long y = baseline - slot->bitmap_top + long(row);
                if (y < 0 || y >= image.height())
                    continue;
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
                // a negative pitch: the rows are stored bottom first
                const long stride = std::abs(long(bitmap.pitch));
                const unsigned char *source = bitmap.buffer
                    + (bitmap.pitch >= 0 ? long(row) : long(bitmap.rows - 1 - row)) * stride;
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const long x = penX + slot->bitmap_left + long(column);
                    if (x < 0 || x >= image.width())
                        continue;
                    // black over what is there, by the glyph's coverage of the pixel
                    const unsigned cover = mono
                        ? ((source[column / 8] >> (7 - column % 8)) & 1) * 255u
                        : source[column];
                    const QRgb under = line[x];
                    const auto darken = [cover](int channel) {
                        return int((unsigned(channel) * (255u - cover) + 127u) / 255u);
                    };
                    line[x]
                        = qRgb(darken(qRed(under)), darken(qGreen(under)), darken(qBlue(under)));
                }
            }
        }
        penX += (slot->advance.x + 32) >> 6;
    }
}

} // namespace vexa
