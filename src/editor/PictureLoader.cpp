// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureLoader.h"

#include "JpegRowDecoder.h"
#include "PictureReadControl.h"
#include "PngRowDecoder.h"
#include "ReadCountingFile.h"
#include "platform/LargePages.h"
#include "platform/RegularFile.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPixelFormat>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Enough for the largest picture of MaxSide x MaxSide at four bytes a pixel. Qt's own default
// (256 MB) would refuse an ordinary 50-megapixel photo.
constexpr int AllocationLimitMB = 4200;

PictureLoader::Result failure(const QString &error)
{
    return {QImage(), error};
}

QString sideTooLarge(QSize size)
{
    return QStringLiteral("The picture is %1 x %2 pixels; Velmora opens pictures of up to %3 "
                          "pixels in width and in height.")
        .arg(size.width())
        .arg(size.height())
        .arg(PictureLoader::MaxSide);
}

bool sideFits(QSize size)
{
    return size.width() <= PictureLoader::MaxSide && size.height() <= PictureLoader::MaxSide;
}

// Painting is fastest from a 32-bit premultiplied image.
QImage::Format paintFormatFor(bool alpha)
{
    return alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// What QImage allocates: every line padded to a multiple of four bytes.
qint64 imageBytes(QSize size, QImage::Format format)
{
    const qint64 depth = QImage::toPixelFormat(format).bitsPerPixel();
    return (qint64(size.width()) * depth + 31) / 32 * 4 * size.height();
}

// Qt converts in place whenever the new pixels take no more room than the old; a picture that
// decodes to fewer than 32 bits a pixel needs a second, converted copy.
bool convertsInPlace(QImage::Format decoded)
{
    return QImage::toPixelFormat(decoded).bitsPerPixel() >= 32;
}

QString pictureNeeds(QSize size, qint64 peak)
{
    return QStringLiteral("The picture is %1 x %2 pixels and needs %3 of memory")
        .arg(size.width())
        .arg(size.height())
        .arg(PictureLoader::formatBytes(peak));
}

QString notEnoughMemory(QSize size, qint64 peak, std::optional<qint64> available)
{
    QString text = QStringLiteral("There is not enough memory to open the picture.");
    if (size.isValid() && available)
        text += QLatin1Char(' ') + pictureNeeds(size, peak) +
                QStringLiteral("; %1 is available.").arg(PictureLoader::formatBytes(*available));
    return text;
}

// How many moves ahead of a quarter turn the pixels are fetched.
constexpr int FetchAhead = 16;

// Asks for memory that will be written soon; a hint only, where the compiler has none.
inline void fetchEarly([[maybe_unused]] const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 1);
#endif
}

// One bit for every pixel, in 64-bit words: the pixels a quarter turn has already put in place.
qint64 turnMarksBytes(QSize size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    return (pixels + 63) / 64 * 8;
}

// Turns a 32-bit image a quarter clockwise in its own buffer, first mirroring and flipping it
// in place as the orientation says, in the order Qt's reader applies them. The transposition
// follows each cycle of the permutation pixel by pixel, so that beside the picture it holds
// only one bit for each pixel, not a second picture. False when even those bits cannot be had.
// Stops half done once the load is cancelled, the picture then being of no more use.
bool turnInPlace(QImage &image, QImageIOHandler::Transformations orientation,
                 const PictureReadControl &control)
{
    image.mirror(orientation.testFlag(QImageIOHandler::TransformationMirror),
                 orientation.testFlag(QImageIOHandler::TransformationFlip));
    const qint64 width = image.width();
    const qint64 height = image.height();
    const qint64 pixels = width * height;
    auto *owner = new QImage(std::move(image));
    auto *data = reinterpret_cast<quint32 *>(owner->bits());
    // A picture narrowed in place from 64 bits may keep its wider lines; the cycles need them
    // packed.
    if (const qsizetype stride = owner->bytesPerLine(); stride != width * 4) {
        for (qint64 y = 1; y < height; ++y)
            std::memmove(data + y * width, owner->bits() + y * stride, size_t(width) * 4);
    }

    std::unique_ptr<quint64[]> moved(new (std::nothrow)
                                         quint64[size_t(turnMarksBytes(owner->size()) / 8)]());
    if (!moved) {
        delete owner;
        return false;
    }
    // The pixel at y * width + x goes to x * height + y. Dividing by a reciprocal, corrected by
    // one where rounding went astray, is several times quicker than an integer division.
    const double perLine = 1.0 / double(width);
    const auto destination = [width, height, perLine](qint64 at) {
        qint64 y = qint64(double(at) * perLine);
        if (y * width > at)
            --y;
        else if ((y + 1) * width <= at)
            ++y;
        return (at - y * width) * height + y;
    };
    // The first and the last pixel stay where they are.
    const qint64 modulus = pixels - 1;
    for (qint64 start = 1; start < modulus; ++start) {
        // A turn of a large picture takes a while; one given up need not be finished.
        if (start % 65536 == 0 && control.isCancelled())
            break;
        if (moved[size_t(start / 64)] & (quint64(1) << (start % 64)))
            continue;
        quint32 carried = data[start];
        qint64 at = start;
        // Every move is a jump far across the picture, so the time goes in waiting for memory.
        // The places depend on nothing but the start, so those a few moves ahead are fetched
        // early, to arrive while the moves before them are made.
        qint64 ahead = start;
        for (int i = 0; i < FetchAhead; ++i)
            ahead = destination(ahead);
        do {
            ahead = destination(ahead);
            fetchEarly(data + ahead);
            fetchEarly(moved.get() + ahead / 64);
            at = destination(at);
            std::swap(carried, data[at]);
            moved[size_t(at / 64)] |= quint64(1) << (at % 64);
        } while (at != start);
    }
    moved.reset();
    // Transposed, then every line reversed: a quarter turn clockwise.
    for (qint64 line = 0; line < width; ++line)
        std::reverse(data + line * height, data + (line + 1) * height);

    // The same buffer, seen at the turned size; the decoded image stays its owner.
    QImage turned(
        reinterpret_cast<uchar *>(data), int(height), int(width), int(height * 4), owner->format(),
        [](void *held) { delete static_cast<QImage *>(held); }, owner);
    turned.setColorSpace(owner->colorSpace());
    turned.setDotsPerMeterX(owner->dotsPerMeterY());
    turned.setDotsPerMeterY(owner->dotsPerMeterX());
    image = std::move(turned);
    return true;
}

} // namespace

qint64 PictureLoader::peakBytes(QSize size, QImage::Format decoded,
                                QImageIOHandler::Transformations orientation)
{
    // A header that names no format is counted as the widest Qt decodes to, so that an unknown
    // format never passes for a small one.
    if (decoded == QImage::Format_Invalid)
        decoded = QImage::Format_RGBA64;
    const qint64 decodedBytes = imageBytes(size, decoded);
    // The conversion for painting comes first, while the picture is still as decoded: in place
    // where the depth allows (a picture narrowed in place keeps its buffer), else beside it.
    const bool inPlace = convertsInPlace(decoded);
    const qint64 painted = inPlace ? decodedBytes : imageBytes(size, paintFormatFor(false));
    const qint64 whileConverting = inPlace ? decodedBytes : decodedBytes + painted;
    // Mirrors and flips happen in place; a quarter turn too, with a bit for every pixel beside.
    const bool turned = orientation.testFlag(QImageIOHandler::TransformationRotate90);
    const qint64 whileTurning = painted + (turned ? turnMarksBytes(size) : 0);
    return std::max(whileConverting, whileTurning);
}

namespace {

// Browsers show a photo the way its orientation tag says; the map's corners must match. The
// reader is left to decode as stored and the orientation is applied afterwards, in place: Qt's
// own turn would hold a second picture.
void decodeAsStored(QImageReader &reader)
{
    reader.setAutoTransform(false);
}

// The image a reader decodes into, made before the reader makes its own so that its memory,
// untouched yet, can be backed by large pages: a reader given an image of the size and format
// it decodes to writes into it. Null, for the reader to make one, when the header says too
// little, or there is no memory for it now (the reader then fails the same way).
QImage decodeTarget(QSize size, QImage::Format format)
{
    if (!size.isValid() || format == QImage::Format_Invalid)
        return {};
    QImage image(size, format);
    if (!image.isNull())
        // bits() of an image nobody shares gives its memory without a copy or a write.
        adviseLargePages(image.bits(), image.sizeInBytes());
    return image;
}

struct Header
{
    QSize size;
    qint64 decodedBytes = 0; // the image as the reader hands it over, before any turn
    qint64 peak = 0;
};

std::optional<Header> readHeader(QImageReader &reader)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    const QImage::Format format = reader.imageFormat();
    // Qt's allocation limit is what this is checked against; readers that name no format
    // are taken at 32 bits a pixel, what most of them decode to.
    const QImage::Format allocated =
        format == QImage::Format_Invalid ? QImage::Format_ARGB32 : format;
    return Header{size, imageBytes(size, allocated),
                  PictureLoader::peakBytes(size, format, reader.transformation())};
}

std::optional<qint64> availableFrom(const PictureLoader::Memory &memory)
{
    return memory.available ? memory.available() : std::nullopt;
}

} // namespace

std::optional<qint64> PictureLoader::peakBytes(const QString &path)
{
    QFile file;
    if (!openRegularFile(path, file).ok())
        return std::nullopt;
    QImageReader reader(&file);
    decodeAsStored(reader);
    const std::optional<Header> header = readHeader(reader);
    if (!header)
        return std::nullopt;
    return header->peak;
}

QString PictureLoader::formatBytes(qint64 bytes)
{
    const double megabytes = double(bytes) / (1024.0 * 1024.0);
    // Chosen by the rounded figure, so that no amount reads "1024.0 MB".
    if (megabytes < 1023.95)
        return QStringLiteral("%1 MB").arg(megabytes, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(megabytes / 1024.0, 0, 'f', 1);
}

PictureLoader::Plan PictureLoader::prepare(const QString &path, const Memory &memory)
{
    Plan plan;
    plan.path = path;
    const auto settle = [&plan](Result result) {
        plan.settled = std::move(result);
        return plan;
    };
    if (path.isEmpty())
        return settle(failure(QStringLiteral("No file was chosen.")));
    // Opened once and read through the one descriptor: a named pipe or a device given for a
    // picture is refused here rather than hanging the reader or feeding it without end.
    QFile file;
    const FileOpening opened = openRegularFile(path, file);
    if (opened.refusal == FileRefusal::Folder)
        return settle(failure(QStringLiteral("It is a folder, not a picture file.")));
    if (!opened.ok())
        return settle(failure(opened.error));
    if (opened.size == 0)
        return settle(failure(QStringLiteral("The file is empty.")));
    plan.bytes = opened.size;

    QImageReader::setAllocationLimit(AllocationLimitMB);
    QImageReader reader(&file);
    decodeAsStored(reader);
    if (!reader.canRead())
        return settle(failure(QStringLiteral("It is not a picture in a format Velmora can read.")));
    plan.format = reader.format();

    const std::optional<Header> header = readHeader(reader);
    if (header && !sideFits(header->size))
        return settle(failure(sideTooLarge(header->size)));
    // Qt refuses to allocate past its limit and would call the file damaged.
    if (header && header->decodedBytes > qint64(AllocationLimitMB) << 20) {
        return settle(
            failure(QStringLiteral("The picture is %1 x %2 pixels, too large to fit in memory.")
                        .arg(header->size.width())
                        .arg(header->size.height())));
    }
    if (header) {
        plan.size = header->size;
        plan.peak = header->peak;
        plan.orientation = reader.transformation();
        if (const std::optional<qint64> free = availableFrom(memory)) {
            if (header->peak > *free) {
                return settle(
                    failure(pictureNeeds(header->size, header->peak) +
                            QStringLiteral("; %1 is available.").arg(formatBytes(*free))));
            }
            // More than half leaves too little for everything else the user has running; the
            // choice is theirs.
            if (header->peak > *free / 2 && memory.confirm) {
                const QString question =
                    pictureNeeds(header->size, header->peak) +
                    QStringLiteral(", more than half of the %1 available. Open it anyway?")
                        .arg(formatBytes(*free));
                if (!memory.confirm(question)) {
                    Result declined;
                    declined.declined = true;
                    return settle(declined);
                }
            }
        }
    }
    return plan;
}

namespace {

// A decoded picture converted for painting and turned upright.
PictureLoader::Decoded readyToPaint(QImage image, QImageIOHandler::Transformations orientation,
                                    const PictureReadControl &control)
{
    using Outcome = PictureLoader::Decoded::Outcome;
    PictureLoader::Decoded decoded;
    // Converting before turning: a 32-bit picture converts in place, a narrower one is let go
    // once converted, and the turn then has a single 32-bit picture to work on. A picture
    // already in the format is left alone: the window may be showing its rows, and converting
    // it would copy it.
    if (const QImage::Format format = paintFormatFor(image.hasAlphaChannel());
        image.format() != format)
        image.convertTo(format);
    if (!image.isNull()) {
        if (orientation.testFlag(QImageIOHandler::TransformationRotate90)) {
            if (!turnInPlace(image, orientation, control))
                image = QImage();
        } else if (orientation != QImageIOHandler::TransformationNone) {
            image.mirror(orientation.testFlag(QImageIOHandler::TransformationMirror),
                         orientation.testFlag(QImageIOHandler::TransformationFlip));
        }
    }
    if (control.isCancelled()) {
        decoded.outcome = Outcome::Cancelled;
        return decoded;
    }
    if (image.isNull()) {
        decoded.outcome = Outcome::OutOfMemory;
        return decoded;
    }
    decoded.image = std::move(image);
    return decoded;
}

} // namespace

PictureLoader::Decoded PictureLoader::decode(const Plan &plan, PictureReadControl &control)
{
    using Outcome = Decoded::Outcome;
    Decoded decoded;
    ReadCountingFile file(plan.path, control);
    // Opened again by the same rules: the name may stand for something else by now.
    if (const FileOpening opened = openRegularFile(plan.path, file); !opened.ok()) {
        decoded.outcome = Outcome::Unreadable;
        decoded.readerError = opened.error;
        return decoded;
    }
    // Most large pictures are PNGs or JPEGs, decoded faster, and shown row by row meanwhile,
    // by decoders of the editor's own; the rest are read by Qt's. The rows of a JPEG stored
    // upright show as they come, and reach the bottom of the window long before a reduced
    // decode of the whole would be done: entropy decoding, which a reduced decode does in full,
    // is most of the work. One to be turned shows nothing until it is whole and turned, so a
    // large one is shown first at an eighth of its size.
    std::optional<RowDecoding> rows;
    if (plan.format == "png" && plan.orientation == QImageIOHandler::TransformationNone) {
        rows = PngRowDecoder::decode(file, control);
    } else if (plan.format == "jpeg") {
        const bool reducedFirst =
            plan.orientation != QImageIOHandler::TransformationNone && plan.size.isValid() &&
            qint64(plan.size.width()) * plan.size.height() >= JpegRowDecoder::ReducedFirstPixels;
        rows = JpegRowDecoder::decode(file, control, reducedFirst, plan.orientation);
    }
    if (rows) {
        using Rows = RowDecoding::Outcome;
        switch (rows->outcome) {
        case Rows::Read:
            return readyToPaint(std::move(rows->picture), plan.orientation, control);
        case Rows::Damaged:
            decoded.outcome = Outcome::Unreadable;
            decoded.readerError = rows->error;
            return decoded;
        case Rows::OutOfMemory:
            decoded.outcome = Outcome::OutOfMemory;
            return decoded;
        case Rows::Cancelled:
            decoded.outcome = Outcome::Cancelled;
            return decoded;
        case Rows::NotTaken:
            // Read again from the start, by Qt's reader.
            if (!file.seek(0)) {
                decoded.outcome = control.isCancelled() ? Outcome::Cancelled : Outcome::Unreadable;
                decoded.readerError = file.errorString();
                return decoded;
            }
            control.restartReadCount();
            break;
        }
    }
    QImageReader reader(&file, plan.format);
    decodeAsStored(reader);
    QImage image = decodeTarget(plan.size, reader.imageFormat());
    const bool read = reader.read(&image);
    // Some decoders take a failed read for the end of the file and fill in the rest; either
    // way the picture is no longer wanted.
    if (control.isCancelled()) {
        decoded.outcome = Outcome::Cancelled;
        return decoded;
    }
    if (!read) {
        decoded.outcome = Outcome::Unreadable;
        decoded.readerError = reader.errorString();
        return decoded;
    }
    if (image.isNull()) {
        decoded.outcome = Outcome::OutOfMemory;
        return decoded;
    }
    // Some formats only tell their size once decoded.
    if (!sideFits(image.size())) {
        decoded.outcome = Outcome::TooLarge;
        decoded.size = image.size();
        return decoded;
    }

    return readyToPaint(std::move(image), reader.transformation(), control);
}

PictureLoader::Result PictureLoader::finish(const Plan &plan, Decoded decoded, const Memory &memory)
{
    using Outcome = Decoded::Outcome;
    switch (decoded.outcome) {
    case Outcome::Read:
        return {std::move(decoded.image), QString()};
    case Outcome::Cancelled: {
        Result cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    case Outcome::TooLarge:
        return failure(sideTooLarge(decoded.size));
    case Outcome::OutOfMemory:
        return failure(notEnoughMemory(plan.size, plan.peak, availableFrom(memory)));
    case Outcome::Unreadable:
        break;
    }
    // A header that passed the check and a decode that failed anyway: if the memory has run
    // short meanwhile, that, not the file, is the likely cause.
    const std::optional<qint64> freeNow = availableFrom(memory);
    if (plan.size.isValid() && freeNow && plan.peak > *freeNow)
        return failure(notEnoughMemory(plan.size, plan.peak, freeNow));
    return failure(QStringLiteral("The picture could not be decoded (%1). The file may be "
                                  "damaged or cut short.")
                       .arg(decoded.readerError));
}

PictureLoader::Result PictureLoader::load(const QString &path, const Memory &memory)
{
    const Plan plan = prepare(path, memory);
    if (plan.settled)
        return *plan.settled;
    PictureReadControl control;
    return finish(plan, decode(plan, control), memory);
}

PictureLoader::ShownSize PictureLoader::shownSize(const QString &path)
{
    const Plan plan = prepare(path, {});
    if (plan.settled)
        return {QSize(), plan.settled->error};
    if (plan.size.isValid()) {
        const bool turned = plan.orientation.testFlag(QImageIOHandler::TransformationRotate90);
        return {turned ? plan.size.transposed() : plan.size, QString()};
    }
    // The few readers that give no size before decoding.
    PictureReadControl control;
    const Result result = finish(plan, decode(plan, control), {});
    return {result.image.size(), result.error};
}
