// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QString>

// Small picture files made on the spot, good and bad, for the tests that load pictures.
namespace PictureFiles {

// A picture of the given size whose pixel (x, y) has red x % 256 and green y % 256, so that
// a pixel read back tells where it came from.
inline QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, y % 256, 0x80);
    }
    return image;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool writePicture(const QString &path, const QImage &image, const char *format = "PNG")
{
    return image.save(path, format);
}

// The first half of a real PNG file.
inline bool writeTruncatedPng(const QString &path, int width, int height)
{
    const QString whole = path + QLatin1String(".whole");
    if (!gradient(width, height).save(whole, "PNG"))
        return false;
    QFile file(whole);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.remove();
    return writeBytes(path, bytes.left(bytes.size() / 2));
}

// A BMP header claiming a size, with no pixels behind it: a reader that trusts it and
// allocates first would ask for width x height x 3 bytes.
inline bool writeBmpHeader(const QString &path, qint32 width, qint32 height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 pixelBytes = 0;
    out.writeRawData("BM", 2);
    out << quint32(54 + pixelBytes) << quint16(0) << quint16(0) << quint32(54);
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0)
        << quint32(pixelBytes) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    return writeBytes(path, bytes);
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims a size, with no image data behind it.
inline bool writePngHeader(const QString &path, quint32 width, quint32 height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&bytes](const char *type, const QByteArray &data) {
        QByteArray body;
        QDataStream out(&body, QIODevice::WriteOnly);
        out << quint32(data.size());
        body += type + data;
        const QByteArray crcInput = body.mid(4);
        QDataStream tail(&body, QIODevice::Append);
        tail << crc32(crcInput);
        bytes += body;
    };
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    chunk("IHDR", header);
    chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk("IEND", QByteArray());
    return writeBytes(path, bytes);
}

// A JPEG of the picture whose EXIF orientation tag says how to show it (1 to 8, as in the EXIF
// standard: 6 is "turn a quarter clockwise"). Qt's writer turns the pixels instead of writing
// the tag, so the APP1 segment is put in by hand, right after the start-of-image marker.
inline bool writeJpegWithOrientation(const QString &path, const QImage &image, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG"))
        return false;
    QByteArray exif;
    QDataStream out(&exif, QIODevice::WriteOnly); // big-endian, as the "MM" below says
    out.writeRawData("Exif\0\0MM\0\x2a", 10);
    out << quint32(8) << quint16(1); // one entry in the first IFD
    out << quint16(0x0112) << quint16(3) << quint32(1) << orientation << quint16(0); // SHORT
    out << quint32(0); // no further IFD
    QByteArray segment("\xff\xe1", 2);
    QDataStream length(&segment, QIODevice::Append);
    length << quint16(exif.size() + 2);
    segment += exif;
    return writeBytes(path, jpeg.left(2) + segment + jpeg.mid(2));
}

// A small JPEG whose frame header claims a larger size: Qt's reader would decode it to the
// claimed size, filling in what is missing, as the 386-byte 32767 x 32767 files found in the
// wild do.
inline bool writeJpegHeader(const QString &path, quint16 width, quint16 height,
                            quint16 orientation = 1)
{
    if (!writeJpegWithOrientation(path, gradient(16, 16), orientation))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    // The baseline frame header: marker, length, precision, then height and width.
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (frame < 0)
        return false;
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xff);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xff);
    return writeBytes(path, bytes);
}

} // namespace PictureFiles
