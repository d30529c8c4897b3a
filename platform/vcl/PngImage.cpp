/*
 * Converts between PNG bytes and an 8-bit RGBA QImage through libpng. Loading gathers the bytes,
 * decodes them into a local image and stores that only on success; saving encodes into a byte
 * vector first and then writes it to the stream. libpng reaches memory through the read and write
 * callbacks, and its errors jump back to the setjmp in Decode or Encode. Both then return false
 * with the text in ErrorState, which the class methods turn into EInvalidGraphic.
 */
#include "vcl/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace vcl {

namespace {

struct Reader {
    const uint8_t* Data;
    std::size_t Size;
    std::size_t Pos;
};

void ReadData(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return, so a truncated file ends the decode here, before the copy.
    if (r->Pos + count > r->Size) png_error(png, "unexpected end of data");
    std::memcpy(out, r->Data + r->Pos, count);
    r->Pos += count;
}

void WriteData(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Passed although it does nothing: with a null flush callback libpng falls back to its own, which
// treats the io pointer as a FILE.
void FlushData(png_structp) {}

struct ErrorState {
    char Message[256];
};

// libpng requires that its error handler never returns, hence the jump. The copy takes at most 255
// characters, and the callers zero the struct beforehand, so the text stays terminated.
void OnError(png_structp png, png_const_charp message) {
    auto* e = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::strncpy(e->Message, message ? message : "error", sizeof(e->Message) - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Nothing with a destructor lives between setjmp and the last libpng call; the row table, set
// after setjmp, is volatile so that the cleanup after a longjmp sees it.
bool Decode(const uint8_t* data, std::size_t size, QImage& out, ErrorState& err) {
    // The size test comes first so that the signature check never reads beyond a short or empty
    // buffer.
    if (size < 8 || png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0) {
        std::strcpy(err.Message, "not a PNG file");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    if (!png) {
        std::strcpy(err.Message, "not enough memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::strcpy(err.Message, "not enough memory");
        return false;
    }
    Reader reader{data, size, 0};
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        // rows is still null if the error came before its allocation; png_free ignores null.
        png_free(png, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadData);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    char text[sizeof err.Message];
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    if (static_cast<uint64_t>(w) * h > MaxPicturePixels) {
        std::snprintf(text, sizeof text, "the picture is too large (%u x %u pixels)", w, h);
        png_error(png, text);
    }
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // These requests bring every colour type to four 8-bit channels. A 2-bit gray sample of 1
    // becomes 85, then red, green and blue 85 with alpha 255; the filler is added only where no
    // alpha channel exists.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the requests above, so that the row size checked below is that of the converted
    // pixels.
    png_read_update_info(png, info);
    out = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGBA8888);
    if (out.isNull()) {
        std::snprintf(text, sizeof text, "not enough memory for %u x %u pixels", w, h);
        png_error(png, text);
    }
    // libpng writes this many bytes through each row pointer; a picture 3 pixels wide needs 12.
    if (png_get_rowbytes(png, info) > static_cast<std::size_t>(out.bytesPerLine()))
        png_error(png, "the rows are longer than the picture's");
    rows = static_cast<png_bytep*>(png_malloc(png, sizeof(png_bytep) * h));
    // The pointers lead into the image's own buffer, so the pixels are decoded in place.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.scanLine(static_cast<int>(y));
    png_read_image(png, rows);
    // Reads on to the end chunk, so data cut off after the pixels also fails the load.
    png_read_end(png, nullptr);
    png_free(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Expects an RGBA8888 image, since the rows go to libpng as they are. After a failure the vector
// may hold part of a file.
bool Encode(const QImage& image, std::vector<uint8_t>& out, ErrorState& err) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, WriteData, FlushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

rtl::UnicodeString ErrorText(const char* what) {
    std::string s = std::string("PNG error: ") + what;
    return rtl::UnicodeString(s.begin(), s.end());
}

} // namespace

TPngImage::TPngImage() = default;
TPngImage::~TPngImage() = default;

void TPngImage::LoadFromBytes(const uint8_t* data, std::size_t size) {
    QImage img;
    ErrorState err{};
    if (!Decode(data, size, img, err)) {
        // A failed load also drops the previous picture, and Changed runs before the throw.
        FImage = QImage();
        Changed();
        throw EInvalidGraphic(ErrorText(err.Message));
    }
    FImage = img;
    Changed();
}

void TPngImage::LoadFromStream(rtl::TStream& stream) {
    std::vector<uint8_t> bytes = ReadAll(stream);
    LoadFromBytes(bytes.data(), bytes.size());
}

void TPngImage::SaveToStream(rtl::TStream& stream) const {
    if (FImage.isNull()) throw EInvalidGraphic(u"PNG error: the picture is empty");
    std::vector<uint8_t> out;
    ErrorState err{};
    if (!Encode(FImage.convertToFormat(QImage::Format_RGBA8888), out, err))
        throw EInvalidGraphic(ErrorText(err.Message));
    // Reached only with a complete encoding, so an encoding error leaves the stream untouched.
    stream.WriteBuffer(out.data(), out.size());
}

void TPngImage::Assign(const TGraphic& source) {
    if (&source == this) return;
    // An empty source gives a null image, which leaves this picture empty.
    FImage = source.ToImage().convertToFormat(QImage::Format_RGBA8888);
    Changed();
}

std::unique_ptr<TGraphic> TPngImage::Clone() const {
    auto p = std::make_unique<TPngImage>();
    p->Assign(*this);
    return p;
}

} // namespace vcl
