// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegRowDecoder.h"

#include "PictureReadControl.h"
#include "platform/LargePages.h"

#include <QIODevice>
#include <QTransform>

// jpeglib.h takes size_t and FILE from these.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

constexpr qint64 InputBytes = 64 * 1024;
// Rows asked of libjpeg at a time: as many as it makes in one step.
constexpr int RowsAtATime = 4;

struct Source
{
    jpeg_source_mgr manager; // first, so that libjpeg's pointer is this
    QIODevice *file;
    JOCTET buffer[InputBytes];
};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<Source *>(info->src);
    qint64 read = source->file->read(reinterpret_cast<char *>(source->buffer), InputBytes);
    if (read <= 0) {
        // A file cut short, or given up: libjpeg ends the picture at this marker and fills in
        // what is missing, as Qt's reader lets it.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        read = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = std::size_t(read);
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    jpeg_source_mgr &manager = *info->src;
    while (count > long(manager.bytes_in_buffer)) {
        count -= long(manager.bytes_in_buffer);
        fillInput(info);
    }
    if (count > 0) {
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= std::size_t(count);
    }
}

struct Errors
{
    jpeg_error_mgr manager; // first, so that libjpeg's pointer is this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    auto *errors = reinterpret_cast<Errors *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings of data libjpeg could decode past are not the user's concern.
void quiet(j_common_ptr) {}

// One decode at one scale. Between the setjmp and libjpeg's errors, which jump back to it, only
// objects with nothing to destroy live in this frame: the pictures belong to the caller.
struct Job
{
    QIODevice *file = nullptr;
    PictureReadControl *control = nullptr;
    int denominator = 1;
    bool rowsShown = false;
    QImage *picture = nullptr;
    JpegRowDecoder::Outcome outcome = JpegRowDecoder::Outcome::Read;
    char message[JMSG_LENGTH_MAX] = {};
};

void decodeJob(Job &job)
{
    using Outcome = JpegRowDecoder::Outcome;
    jpeg_decompress_struct info;
    Errors errors;
    Source source;
    // Destroying it is safe at any point once it is zeroed.
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = errorExit;
    errors.manager.output_message = quiet;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::memcpy(job.message, errors.message, sizeof job.message);
        job.outcome = Outcome::Damaged;
        return;
    }
    jpeg_create_decompress(&info);
    source.file = job.file;
    source.manager.init_source = startSource;
    source.manager.fill_input_buffer = fillInput;
    source.manager.skip_input_data = skipInput;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = endSource;
    source.manager.next_input_byte = nullptr;
    source.manager.bytes_in_buffer = 0;
    info.src = &source.manager;

    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        job.outcome = Outcome::NotTaken;
        return;
    }
    // Four bytes a pixel in Qt's own order, the fourth set to 255: RGB32 as it stands.
    info.out_color_space = JCS_EXT_BGRX;
    info.scale_num = 1;
    info.scale_denom = unsigned(job.denominator);
    jpeg_calc_output_dimensions(&info);
    *job.picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (job.picture->isNull()) {
        jpeg_destroy_decompress(&info);
        job.outcome = Outcome::OutOfMemory;
        return;
    }
    // Taken before the picture is shared, so that writing through it never makes a copy.
    uchar *const bits = job.picture->bits();
    const qsizetype bytesPerLine = job.picture->bytesPerLine();
    adviseLargePages(bits, job.picture->sizeInBytes());
    if (job.rowsShown)
        job.control->setPartialPicture(*job.picture);

    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        if (job.control->isCancelled()) {
            jpeg_destroy_decompress(&info);
            job.outcome = Outcome::Cancelled;
            return;
        }
        JSAMPROW rows[RowsAtATime];
        for (int i = 0; i < RowsAtATime; ++i) {
            const JDIMENSION row =
                std::min<JDIMENSION>(info.output_scanline + JDIMENSION(i), info.output_height - 1);
            rows[i] = bits + qsizetype(row) * bytesPerLine;
        }
        jpeg_read_scanlines(
            &info, rows,
            std::min<JDIMENSION>(RowsAtATime, info.output_height - info.output_scanline));
        if (job.rowsShown)
            job.control->setRowsDone(int(info.output_scanline));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// A mirror, a flip and a quarter turn clockwise, in the order the loader applies them to the
// whole picture.
QImage upright(const QImage &picture, QImageIOHandler::Transformations orientation)
{
    QImage turned = picture.mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
                                     orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        turned = turned.transformed(QTransform().rotate(90));
    return turned;
}

JpegRowDecoder::Result resultOf(const Job &job)
{
    JpegRowDecoder::Result result;
    result.outcome = job.outcome;
    if (job.outcome == JpegRowDecoder::Outcome::Damaged)
        result.error = QString::fromLocal8Bit(job.message);
    return result;
}

} // namespace

JpegRowDecoder::Result JpegRowDecoder::decode(QIODevice &file, PictureReadControl &control,
                                              bool reducedFirst,
                                              QImageIOHandler::Transformations orientation)
{
    if (reducedFirst) {
        QImage reduced;
        Job job;
        job.file = &file;
        job.control = &control;
        job.denominator = 8;
        job.picture = &reduced;
        decodeJob(job);
        if (job.outcome != Outcome::Read)
            return resultOf(job);
        control.setReducedPicture(upright(reduced, orientation));
        if (!file.seek(0))
            return {Outcome::Damaged, QImage(), file.errorString()};
        control.restartReadCount();
    }

    QImage picture;
    Job job;
    job.file = &file;
    job.control = &control;
    job.picture = &picture;
    // Rows stored are rows shown only when the picture is not to be turned.
    job.rowsShown = orientation == QImageIOHandler::TransformationNone;
    decodeJob(job);
    Result result = resultOf(job);
    if (job.outcome == Outcome::Read)
        result.picture = std::move(picture);
    if (control.isCancelled())
        result = {Outcome::Cancelled, QImage(), QString()};
    return result;
}
