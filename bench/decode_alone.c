// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The decoders' own speed on a picture file already in memory, to set beside what the user
// waits for in the program (bench/e2e_open.py): zlib inflating a PNG's data alone, libpng
// decoding it to 32-bit rows as Qt asks it to (BGR order, a filler byte), with and without its
// checksums, and as stored; libjpeg-turbo decoding a JPEG as Qt's reader does, to RGB rows each
// expanded into the 32-bit image, straight to 32-bit rows, and its entropy decoding alone. Each
// buffer is new every round, so that the first touch of its pages counts as it does in the
// program, and timed again into pages touched before; that touch alone is timed too, also in
// transparent huge pages.
//
//     cc -O2 bench/decode_alone.c -o decode_alone -lpng -ljpeg -lz && ./decode_alone FILE [ROUNDS]
//
// bench/e2e_open_stages.py builds and runs it.
// jpeglib.h takes size_t and FILE from these.
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

typedef struct
{
    const unsigned char *data;
    size_t size;
    size_t at;
} Memory;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static unsigned char *readWhole(const char *path, size_t *size)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return NULL;
    fseek(file, 0, SEEK_END);
    *size = (size_t)ftell(file);
    fseek(file, 0, SEEK_SET);
    unsigned char *data = malloc(*size);
    if (data && fread(data, 1, *size, file) != *size) {
        free(data);
        data = NULL;
    }
    fclose(file);
    return data;
}

// Whether the decoders' buffers are touched before they decode into them, and the time that
// took, which is not counted: the decoding alone, without the first touch of its pages.
static int touchFirst;
static double untimed;

// Pages of their own, as a decoded picture of any size gets them in the program: malloc would
// hand a later round of a small picture the pages an earlier one touched.
__attribute__((noinline)) static void *freshPages(size_t bytes)
{
    void *pages = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return NULL;
    if (touchFirst) {
        const double t = now();
        memset(pages, 0, bytes);
        untimed += now() - t;
    }
    return pages;
}

static uint32_t bigEndian(const unsigned char *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Inflates the IDAT chunks' data as one stream, as libpng does, but into one buffer.
static int inflateOnly(const Memory *file, size_t rawSize)
{
    unsigned char *raw = freshPages(rawSize);
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    inflateInit(&stream);
    stream.next_out = raw;
    stream.avail_out = (uInt)rawSize;
    int result = Z_OK;
    for (size_t at = 8; at + 12 <= file->size && result == Z_OK;) {
        const uint32_t length = bigEndian(file->data + at);
        if (memcmp(file->data + at + 4, "IDAT", 4) == 0) {
            stream.next_in = (Bytef *)(file->data + at + 8);
            stream.avail_in = length;
            result = inflate(&stream, Z_NO_FLUSH);
        }
        at += 12 + length;
    }
    inflateEnd(&stream);
    munmap(raw, rawSize);
    return result == Z_STREAM_END;
}

static void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    Memory *in = png_get_io_ptr(png);
    if (in->at + length > in->size)
        png_error(png, "cut short");
    memcpy(out, in->data + in->at, length);
    in->at += length;
}

enum PngWay { AsQt, AsQtUnchecked, AsStored };

static int pngDecode(const Memory *file, enum PngWay way)
{
    Memory in = *file;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    // Set after setjmp and read after a longjmp.
    unsigned char *volatile pixels = NULL;
    volatile size_t bytes = 0;
    png_bytep *volatile rows = NULL;
    volatile int ok = 0;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &in, readFromMemory);
        if (way == AsQtUnchecked) {
            png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
            png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        }
        png_read_info(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        if (way != AsStored) {
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            png_set_bgr(png);
        }
        png_read_update_info(png, info);
        const size_t stride = png_get_rowbytes(png, info);
        bytes = stride * height;
        pixels = freshPages(bytes);
        rows = malloc(sizeof(png_bytep) * height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = pixels + stride * y;
        png_read_image(png, rows);
        png_read_end(png, NULL);
        ok = 1;
    }
    png_destroy_read_struct(&png, &info, NULL);
    free(rows);
    if (pixels)
        munmap(pixels, bytes);
    return ok;
}

struct JpegError
{
    struct jpeg_error_mgr manager;
    jmp_buf back;
};

static void jpegFailed(j_common_ptr info)
{
    longjmp(((struct JpegError *)info->err)->back, 1);
}

enum JpegWay { AsQtJpeg, Bgrx, EntropyOnly };

static int jpegDecode(const Memory *file, enum JpegWay way)
{
    struct jpeg_decompress_struct info;
    struct JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    unsigned char *volatile pixels = NULL;
    volatile size_t bytes = 0;
    volatile int ok = 0;
    jpeg_create_decompress(&info);
    if (setjmp(error.back) == 0) {
        jpeg_mem_src(&info, file->data, (unsigned long)file->size);
        jpeg_read_header(&info, TRUE);
        if (way == EntropyOnly) {
            jpeg_read_coefficients(&info);
        } else if (way == AsQtJpeg) {
            // One RGB row at a time, each expanded into the 32-bit image.
            info.out_color_space = JCS_RGB;
            jpeg_start_decompress(&info);
            const size_t width = info.output_width;
            bytes = width * 4 * info.output_height;
            pixels = freshPages(bytes);
            JSAMPARRAY row = (*info.mem->alloc_sarray)((j_common_ptr)&info, JPOOL_IMAGE,
                                                       (JDIMENSION)width * 3, 1);
            while (info.output_scanline < info.output_height) {
                uint32_t *out = (uint32_t *)(pixels + width * 4 * info.output_scanline);
                jpeg_read_scanlines(&info, row, 1);
                const unsigned char *in = row[0];
                for (size_t x = 0; x < width; ++x, in += 3)
                    out[x] = 0xff000000u | (uint32_t)in[0] << 16 | (uint32_t)in[1] << 8 | in[2];
            }
        } else {
            info.out_color_space = JCS_EXT_BGRX;
            jpeg_start_decompress(&info);
            const size_t stride = (size_t)info.output_width * 4;
            bytes = stride * info.output_height;
            pixels = freshPages(bytes);
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = pixels + stride * info.output_scanline;
                jpeg_read_scanlines(&info, &row, 1);
            }
        }
        jpeg_finish_decompress(&info);
        ok = 1;
    }
    jpeg_destroy_decompress(&info);
    if (pixels)
        munmap(pixels, bytes);
    return ok;
}

// Huge pages: one fault for every 2 MiB instead of every 4 KiB.
static int firstTouch(size_t bytes, int huge)
{
    volatile unsigned char *buffer =
        mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED)
        return 0;
    if (huge)
        madvise((void *)buffer, bytes, MADV_HUGEPAGE);
    memset((void *)buffer, 0xff, bytes);
    const int ok = buffer[bytes - 1] == 0xff;
    munmap((void *)buffer, bytes);
    return ok;
}

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

typedef struct
{
    const char *what;
    int way;
    int touchFirst;
} Step;

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    Memory file = {0};
    double t = now();
    file.data = readWhole(argv[1], &file.size);
    if (!file.data || file.size < 33) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    printf("%-48s %8.1f ms (%.1f MiB, from the page cache)\n", "reading the file",
           (now() - t) * 1e3, (double)file.size / 1048576.0);

    const int png = memcmp(file.data, "\x89PNG", 4) == 0;
    size_t width, height, raw = 0;
    if (png) {
        width = bigEndian(file.data + 16);
        height = bigEndian(file.data + 20);
        raw = (width * 3 + 1) * height;
    } else {
        struct jpeg_decompress_struct info;
        struct JpegError error;
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = jpegFailed;
        jpeg_create_decompress(&info);
        if (setjmp(error.back) != 0)
            return 2;
        jpeg_mem_src(&info, file.data, (unsigned long)file.size);
        jpeg_read_header(&info, TRUE);
        width = info.image_width;
        height = info.image_height;
        jpeg_destroy_decompress(&info);
    }
    const Step pngSteps[] = {{"zlib inflating the data alone", -1, 0},
                             {"  the same into pages touched before", -1, 1},
                             {"libpng to 32-bit BGRX rows, as Qt asks", AsQt, 0},
                             {"  the same into pages touched before", AsQt, 1},
                             {"  and without the CRC and Adler-32 checks", AsQtUnchecked, 1},
                             {"libpng to 24-bit rows as stored, pages touched", AsStored, 1},
                             {"first touch of a new 32-bit image's pages", -2, 0},
                             {"  the same in transparent huge pages", -3, 0}};
    const Step jpegSteps[] = {{"libjpeg entropy decoding alone", EntropyOnly, 0},
                              {"libjpeg RGB rows expanded to 32 bits, as Qt", AsQtJpeg, 0},
                              {"  the same into pages touched before", AsQtJpeg, 1},
                              {"libjpeg to 32-bit BGRX rows, pages touched", Bgrx, 1},
                              {"first touch of a new 32-bit image's pages", -2, 0},
                              {"  the same in transparent huge pages", -3, 0}};
    const Step *steps = png ? pngSteps : jpegSteps;
    const int count = png ? 8 : 6;
    printf("%zu x %zu %s, %d rounds: median (least)\n", width, height, png ? "PNG" : "JPEG",
           rounds);
    double *times = malloc(sizeof(double) * (size_t)rounds);
    for (int s = 0; s < count; ++s) {
        touchFirst = steps[s].touchFirst;
        for (int r = 0; r < rounds; ++r) {
            untimed = 0;
            t = now();
            int ok;
            if (steps[s].way <= -2)
                ok = firstTouch(width * height * 4, steps[s].way == -3);
            else if (steps[s].way == -1)
                ok = inflateOnly(&file, raw);
            else
                ok = png ? pngDecode(&file, (enum PngWay)steps[s].way)
                         : jpegDecode(&file, (enum JpegWay)steps[s].way);
            times[r] = now() - t - untimed;
            if (!ok) {
                fprintf(stderr, "%s failed\n", steps[s].what);
                return 1;
            }
        }
        qsort(times, (size_t)rounds, sizeof(double), compare);
        printf("%-48s %8.1f ms (%.1f)\n", steps[s].what, times[rounds / 2] * 1e3, times[0] * 1e3);
    }
    free(times);
    free((void *)file.data);
    return 0;
}
