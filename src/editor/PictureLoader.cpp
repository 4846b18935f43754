// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureLoader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixelFormat>

#include <algorithm>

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

} // namespace

qint64 PictureLoader::peakBytes(QSize size, QImage::Format decoded,
                                QImageIOHandler::Transformations orientation)
{
    // A header that names no format is counted as the widest Qt decodes to, so that an unknown
    // format never passes for a small one.
    if (decoded == QImage::Format_Invalid)
        decoded = QImage::Format_RGBA64;
    const qint64 decodedBytes = imageBytes(size, decoded);
    // Qt's reader mirrors and flips in place, but turning a picture a quarter needs a new image
    // of the turned size while the decoded one is still held.
    const bool turned = orientation.testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = turned ? size.transposed() : size;
    const qint64 whileTurning = decodedBytes + (turned ? imageBytes(shown, decoded) : 0);
    // The conversion for painting comes after the turn, so the turned copy is gone by then.
    const qint64 whileConverting =
        imageBytes(shown, decoded) +
        (convertsInPlace(decoded) ? 0 : imageBytes(shown, paintFormatFor(false)));
    return std::max(whileTurning, whileConverting);
}

namespace {

// Browsers show a photo the way its orientation tag says; the map's corners must match.
void orientAsBrowsersDo(QImageReader &reader)
{
    reader.setAutoTransform(true);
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

} // namespace

std::optional<qint64> PictureLoader::peakBytes(const QString &path)
{
    QImageReader reader(path);
    orientAsBrowsersDo(reader);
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

PictureLoader::Result PictureLoader::load(const QString &path, const Memory &memory)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return failure(QStringLiteral("No file was chosen."));
    if (!info.exists())
        return failure(QStringLiteral("The file does not exist."));
    if (info.isDir())
        return failure(QStringLiteral("It is a folder, not a picture file."));
    if (!info.isReadable())
        return failure(QStringLiteral("The file cannot be read (no permission)."));
    if (info.size() == 0)
        return failure(QStringLiteral("The file is empty."));

    QImageReader::setAllocationLimit(AllocationLimitMB);
    QImageReader reader(path);
    orientAsBrowsersDo(reader);
    if (!reader.canRead())
        return failure(QStringLiteral("It is not a picture in a format Velmora can read."));

    const std::optional<Header> header = readHeader(reader);
    if (header && !sideFits(header->size))
        return failure(sideTooLarge(header->size));
    // Qt refuses to allocate past its limit and would call the file damaged.
    if (header && header->decodedBytes > qint64(AllocationLimitMB) << 20) {
        return failure(QStringLiteral("The picture is %1 x %2 pixels, too large to fit in memory.")
                           .arg(header->size.width())
                           .arg(header->size.height()));
    }
    const auto available = [&memory]() -> std::optional<qint64> {
        return memory.available ? memory.available() : std::nullopt;
    };
    if (header) {
        if (const std::optional<qint64> free = available()) {
            if (header->peak > *free) {
                return failure(pictureNeeds(header->size, header->peak) +
                               QStringLiteral("; %1 is available.").arg(formatBytes(*free)));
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
                    return declined;
                }
            }
        }
    }

    QImage image;
    if (!reader.read(&image)) {
        // A header that passed the check and a decode that failed anyway: if the memory has run
        // short meanwhile, that, not the file, is the likely cause.
        const std::optional<qint64> freeNow = available();
        if (header && freeNow && header->peak > *freeNow)
            return failure(notEnoughMemory(header->size, header->peak, freeNow));
        const QString reason = reader.errorString();
        return failure(QStringLiteral("The picture could not be decoded (%1). The file may be "
                                      "damaged or cut short.")
                           .arg(reason));
    }
    // Qt reports a turn that could not allocate as a read that succeeded with no image.
    if (image.isNull())
        return failure(notEnoughMemory(header ? header->size : QSize(), header ? header->peak : 0,
                                       available()));
    // Some formats only tell their size once decoded.
    if (!sideFits(image.size()))
        return failure(sideTooLarge(image.size()));

    // Converting now, in place where the depth allows, keeps a single decoded copy.
    image.convertTo(paintFormatFor(image.hasAlphaChannel()));
    if (image.isNull())
        return failure(notEnoughMemory(header ? header->size : QSize(), header ? header->peak : 0,
                                       available()));
    return {image, QString()};
}
