// A picture is decoded row by row to its end before it is kept: a header
// alone, damaged pixels or a cut file are found here and not on the page.
// The decoders report failure by longjmp, so nothing with a destructor
// lives in the frames they jump across.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "records/pictures.h"

namespace corvane::records {
namespace {

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged;
};

[[noreturn]] void jpegFail(j_common_ptr c) {
    auto* errors = reinterpret_cast<JpegErrors*>(c->err);
    (*c->err->format_message)(c, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about missing or undecodable pixel data mean a damaged picture;
// the others (padding between segments, an unknown revision) are harmless.
void jpegWarning(j_common_ptr c, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(c->err);
    if (level >= 0 || errors->damaged) return;
    switch (c->err->msg_code) {
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
            (*c->err->format_message)(c, errors->message);
            errors->damaged = true;
            break;
        default:
            break;
    }
}

// The message, or "" when the picture decodes whole.
void jpegDamage(const corvane::Bytes& data, char* out, std::size_t outSize) {
    jpeg_decompress_struct c;
    std::memset(&c, 0, sizeof c);
    JpegErrors errors;
    std::memset(&errors, 0, sizeof errors);
    c.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.emit_message = jpegWarning;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&c);
        std::snprintf(out, outSize, "%s", errors.message);
        return;
    }
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&c, TRUE);
    if (c.image_width > static_cast<JDIMENSION>(kMaxPlayerPictureSide) ||
        c.image_height > static_cast<JDIMENSION>(kMaxPlayerPictureSide)) {
        jpeg_destroy_decompress(&c);
        std::snprintf(out, outSize, "its frame is larger than a player's picture");
        return;
    }
    // Every coded byte is still read at an eighth of the size; only the
    // pixels drawn are fewer.
    c.scale_num = 1;
    c.scale_denom = 8;
    c.dct_method = JDCT_IFAST;
    c.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&c);
    JSAMPARRAY row = (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                            c.output_width * static_cast<JDIMENSION>(c.output_components), 1);
    while (c.output_scanline < c.output_height) jpeg_read_scanlines(&c, row, 1);
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::snprintf(out, outSize, "%s", errors.damaged ? errors.message : "");
}

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    char message[200];
};

void pngRead(png_structp png, png_bytep into, png_size_t n) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->size - source->at < n) png_error(png, "the file ends before the picture does");
    std::memcpy(into, source->data + source->at, n);
    source->at += n;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngDamage(const corvane::Bytes& data, char* out, std::size_t outSize) {
    PngSource source{data.data(), data.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngFail, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(out, outSize, "no memory to read it");
        return;
    }
    png_bytep volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, row);
        png_destroy_read_struct(&png, &info, nullptr);
        std::snprintf(out, outSize, "%s", source.message);
        return;
    }
    png_set_read_fn(png, &source, pngRead);
    png_set_user_limits(png, kMaxPlayerPictureSide, kMaxPlayerPictureSide);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row, nullptr);
    }
    png_read_end(png, nullptr);
    png_free(png, row);
    png_destroy_read_struct(&png, &info, nullptr);
    out[0] = '\0';
}

}  // namespace

std::string pictureDamage(const corvane::Bytes& data) {
    char message[JMSG_LENGTH_MAX + 200];
    std::int32_t width = 0, height = 0;
    if (jpegSize(data, width, height)) {
        jpegDamage(data, message, sizeof message);
    } else if (pngSize(data, width, height)) {
        pngDamage(data, message, sizeof message);
    } else {
        return "it is neither a JPEG nor a PNG picture";
    }
    return message;
}

}  // namespace corvane::records
