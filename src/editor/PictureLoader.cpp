// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureLoader.h"

#include <QFileInfo>
#include <QImageReader>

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

} // namespace

PictureLoader::Result PictureLoader::load(const QString &path)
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
    // Browsers show a photo the way its orientation tag says; the map's corners must match.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return failure(QStringLiteral("It is not a picture in a format Velmora can read."));

    const QSize size = reader.size();
    if (size.isValid() && !sideFits(size))
        return failure(sideTooLarge(size));
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(AllocationLimitMB)
                                                                         << 20) {
        return failure(QStringLiteral("The picture is %1 x %2 pixels, too large to fit in memory.")
                           .arg(size.width())
                           .arg(size.height()));
    }

    QImage image;
    if (!reader.read(&image)) {
        const QString reason = reader.errorString();
        return failure(QStringLiteral("The picture could not be decoded (%1). The file may be "
                                      "damaged or cut short.")
                           .arg(reason));
    }
    // Some formats only tell their size once decoded.
    if (!sideFits(image.size()))
        return failure(sideTooLarge(image.size()));

    // Painting is fastest from a 32-bit premultiplied image; converting now, in place where
    // the depth allows, keeps a single decoded copy.
    const QImage::Format paintFormat =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    image.convertTo(paintFormat);
    if (image.isNull())
        return failure(QStringLiteral("There is not enough memory to open the picture."));
    return {image, QString()};
}
