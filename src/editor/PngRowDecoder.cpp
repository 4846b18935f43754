// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngRowDecoder.h"

#include "PictureReadControl.h"
#include "platform/LargePages.h"

#include <QIODevice>
#include <QRgb>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace {

constexpr uchar Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// What the file is read in: large enough that reading costs little beside inflating.
constexpr qsizetype InputBytes = 256 * 1024;
// The inflated rows waiting for the unfiltering thread: enough to keep both threads busy
// through their unevenness, small beside any picture large enough to matter.
constexpr qsizetype RingBytes = 4 * 1024 * 1024;
// PNG's own bound on a chunk's length.
constexpr quint32 MaxChunkLength = 0x7fffffff;

quint32 bigEndian(const uchar *bytes)
{
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 |
           quint32(bytes[3]);
}

bool readExactly(QIODevice &file, void *into, qint64 bytes)
{
    return file.read(static_cast<char *>(into), bytes) == bytes;
}

struct ChunkHead
{
    quint32 length = 0;
    char type[4] = {};
    bool is(const char *name) const { return std::memcmp(type, name, 4) == 0; }
    // Chunks a decoder may not skip have an upper-case first letter.
    bool critical() const { return (type[0] & 0x20) == 0; }
};

std::optional<ChunkHead> readChunkHead(QIODevice &file)
{
    uchar bytes[8];
    if (!readExactly(file, bytes, sizeof bytes))
        return std::nullopt;
    ChunkHead head;
    head.length = bigEndian(bytes);
    std::memcpy(head.type, bytes + 4, 4);
    if (head.length > MaxChunkLength)
        return std::nullopt;
    return head;
}

struct Header
{
    int width = 0;
    int height = 0;
    bool alpha = false;
};

// The header of a PNG this decoder takes, with the file left at its first IDAT's data; nothing
// for any other file, which Qt's reader then reads and judges in its own words.
std::optional<Header> readHeader(QIODevice &file, ChunkHead &firstData)
{
    uchar signature[8];
    if (!readExactly(file, signature, sizeof signature) ||
        std::memcmp(signature, Signature, sizeof signature) != 0)
        return std::nullopt;
    const std::optional<ChunkHead> ihdr = readChunkHead(file);
    uchar fields[13 + 4];
    if (!ihdr || !ihdr->is("IHDR") || ihdr->length != 13 ||
        !readExactly(file, fields, sizeof fields))
        return std::nullopt;
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(ihdr->type), 4);
    crc = crc32(crc, fields, 13);
    if (crc != bigEndian(fields + 13))
        return std::nullopt;
    const quint32 width = bigEndian(fields);
    const quint32 height = bigEndian(fields + 4);
    const int depth = fields[8];
    const int colourType = fields[9];
    const bool plain = fields[10] == 0 && fields[11] == 0 && fields[12] == 0;
    if (width == 0 || height == 0 || width > 0x7fff || height > 0x7fff || depth != 8 || !plain ||
        (colourType != 2 && colourType != 6))
        return std::nullopt;

    // The chunks before the data: a transparent colour, or any chunk that must be understood
    // and is not merely a suggested palette, is for Qt's reader.
    for (;;) {
        const std::optional<ChunkHead> head = readChunkHead(file);
        if (!head)
            return std::nullopt;
        if (head->is("IDAT")) {
            firstData = *head;
            return Header{int(width), int(height), colourType == 6};
        }
        if (head->is("tRNS") || (head->critical() && !head->is("PLTE")))
            return std::nullopt;
        if (!file.skip(qint64(head->length) + 4))
            return std::nullopt;
    }
}

inline uchar paeth(int left, int up, int corner)
{
    const int towardsLeft = std::abs(up - corner);
    const int towardsUp = std::abs(left - corner);
    const int towardsCorner = std::abs(left + up - 2 * corner);
    if (towardsLeft <= towardsUp && towardsLeft <= towardsCorner)
        return uchar(left);
    return uchar(towardsUp <= towardsCorner ? up : corner);
}

// Undoes a row's filter in place, from the row above as it was after its own.
template <int Bpp> void unfilter(uchar kind, uchar *row, const uchar *up, qsizetype length)
{
    switch (kind) {
    case 1:
        for (qsizetype i = Bpp; i < length; ++i)
            row[i] = uchar(row[i] + row[i - Bpp]);
        break;
    case 2:
        for (qsizetype i = 0; i < length; ++i)
            row[i] = uchar(row[i] + up[i]);
        break;
    case 3:
        for (qsizetype i = 0; i < Bpp; ++i)
            row[i] = uchar(row[i] + (up[i] >> 1));
        for (qsizetype i = Bpp; i < length; ++i)
            row[i] = uchar(row[i] + ((row[i - Bpp] + up[i]) >> 1));
        break;
    case 4:
        for (qsizetype i = 0; i < Bpp; ++i)
            row[i] = uchar(row[i] + up[i]);
        for (qsizetype i = Bpp; i < length; ++i)
            row[i] = uchar(row[i] + paeth(row[i - Bpp], up[i], up[i - Bpp]));
        break;
    default:
        break;
    }
}

void writeOpaque(const uchar *from, QRgb *to, int width)
{
    for (int x = 0; x < width; ++x, from += 3)
        to[x] = qRgb(from[0], from[1], from[2]);
}

// Premultiplied as Qt's own conversion does, so that a picture reads the same either way.
void writeWithAlpha(const uchar *from, QRgb *to, int width)
{
    for (int x = 0; x < width; ++x, from += 4) {
        const QRgb pixel = qRgba(from[0], from[1], from[2], from[3]);
        to[x] = from[3] == 255 ? pixel : qPremultiply(pixel);
    }
}

// What the two threads share: the inflated rows waiting in a ring, and how far each thread is.
class RowRing
{
public:
    RowRing(qsizetype rowBytes, int rows)
        : m_rowBytes(rowBytes)
        // Two rows at the least: the one being unfiltered and the one above it.
        , m_slots(int(std::max<qsizetype>(2, std::min<qsizetype>(RingBytes / rowBytes, rows))))
        , m_bytes(new (std::nothrow) uchar[std::size_t(m_slots * rowBytes)])
    {}

    bool ok() const { return m_bytes != nullptr; }
    qsizetype rowBytes() const { return m_rowBytes; }
    qint64 ringBytes() const { return qint64(m_slots) * m_rowBytes; }
    uchar *at(qint64 offset) { return m_bytes.get() + offset % ringBytes(); }
    uchar *row(int index) { return at(qint64(index) * m_rowBytes); }

    // The inflating side: how far it may fill, waiting until the unfiltering has made room;
    // nothing once the decode has stopped.
    std::optional<qint64> roomUpTo(qint64 written)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || limit() > written; });
        if (m_stopped)
            return std::nullopt;
        return limit();
    }
    void inflated(qint64 bytes)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_inflated = bytes;
        }
        m_changed.notify_all();
    }

    // The unfiltering side: false once the decode has stopped before the bytes were there.
    bool waitFor(qint64 bytes)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || m_inflated >= bytes; });
        return m_inflated >= bytes;
    }
    // Rows before `row` are no longer needed: a row is unfiltered from the one above it.
    void release(int row)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_released = row;
        }
        m_changed.notify_all();
    }

    void stop(const QString &why = QString())
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
            if (m_error.isEmpty())
                m_error = why;
        }
        m_changed.notify_all();
    }
    QString error()
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    qint64 limit() const { return qint64(m_released + m_slots) * m_rowBytes; }

    const qsizetype m_rowBytes;
    const int m_slots;
    std::unique_ptr<uchar[]> m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_inflated = 0;
    int m_released = 0;
    bool m_stopped = false;
    QString m_error;
};

// Unfilters the rows as they are inflated and writes them into the picture.
void unfilterRows(RowRing &ring, const Header &header, uchar *picture, qsizetype bytesPerLine,
                  PictureReadControl &control)
{
    const qsizetype length = ring.rowBytes() - 1;
    const std::unique_ptr<uchar[]> zeros(new (std::nothrow) uchar[std::size_t(length)]());
    if (!zeros) {
        ring.stop();
        return;
    }
    for (int y = 0; y < header.height; ++y) {
        if (!ring.waitFor(qint64(y + 1) * ring.rowBytes()))
            return;
        uchar *row = ring.row(y);
        const uchar kind = row[0];
        if (kind > 4) {
            ring.stop(QStringLiteral("row %1 has an unknown filter, %2").arg(y + 1).arg(kind));
            return;
        }
        const uchar *up = y > 0 ? ring.row(y - 1) + 1 : zeros.get();
        auto *line = reinterpret_cast<QRgb *>(picture + y * bytesPerLine);
        if (header.alpha) {
            unfilter<4>(kind, row + 1, up, length);
            writeWithAlpha(row + 1, line, header.width);
        } else {
            unfilter<3>(kind, row + 1, up, length);
            writeOpaque(row + 1, line, header.width);
        }
        ring.release(y);
        control.setRowsDone(y + 1);
    }
}

// Feeds the data of the IDAT chunks, one after the other, checking each one's CRC.
class DataChunks
{
public:
    DataChunks(QIODevice &file, const ChunkHead &first)
        : m_file(file)
        , m_left(first.length)
        , m_crc(crc32(0, reinterpret_cast<const Bytef *>("IDAT"), 4))
    {}

    enum class Fill { Some, Ended, Failed, Damaged };

    // Reads the next piece of data into `into`; `got` its length.
    Fill read(uchar *into, qsizetype room, qsizetype &got)
    {
        got = 0;
        while (m_left == 0) {
            if (m_ended)
                return Fill::Ended;
            uchar stored[4];
            if (!readExactly(m_file, stored, 4))
                return Fill::Failed;
            if (bigEndian(stored) != m_crc)
                return Fill::Damaged;
            const std::optional<ChunkHead> head = readChunkHead(m_file);
            if (!head)
                return Fill::Failed;
            if (!head->is("IDAT")) {
                m_ended = true;
                return Fill::Ended;
            }
            m_left = head->length;
            m_crc = crc32(0, reinterpret_cast<const Bytef *>("IDAT"), 4);
        }
        const qint64 wanted = std::min<qint64>(room, m_left);
        const qint64 read = m_file.read(reinterpret_cast<char *>(into), wanted);
        if (read <= 0)
            return Fill::Failed;
        m_crc = crc32(m_crc, into, uInt(read));
        m_left -= quint32(read);
        got = qsizetype(read);
        return Fill::Some;
    }

private:
    QIODevice &m_file;
    quint32 m_left;
    uLong m_crc;
    bool m_ended = false;
};

PngRowDecoder::Result damaged(const QString &why)
{
    PngRowDecoder::Result result;
    result.outcome = PngRowDecoder::Outcome::Damaged;
    result.error = why;
    return result;
}

PngRowDecoder::Result outcome(PngRowDecoder::Outcome outcome)
{
    PngRowDecoder::Result result;
    result.outcome = outcome;
    return result;
}

} // namespace

PngRowDecoder::Result PngRowDecoder::decode(QIODevice &file, PictureReadControl &control)
{
    ChunkHead firstData;
    const std::optional<Header> header = readHeader(file, firstData);
    if (!header) {
        if (control.isCancelled())
            return outcome(Outcome::Cancelled);
        return outcome(Outcome::NotTaken);
    }

    QImage picture(header->width, header->height,
                   header->alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (picture.isNull())
        return outcome(Outcome::OutOfMemory);
    // Taken before the picture is shared, so that writing through it never makes a copy.
    uchar *const pixels = picture.bits();
    adviseLargePages(pixels, picture.sizeInBytes());
    const qsizetype bytesPerLine = picture.bytesPerLine();

    const qsizetype rowBytes = 1 + qsizetype(header->width) * (header->alpha ? 4 : 3);
    RowRing ring(rowBytes, header->height);
    const std::unique_ptr<uchar[]> input(new (std::nothrow) uchar[InputBytes]);
    z_stream stream{};
    if (!ring.ok() || !input || inflateInit(&stream) != Z_OK)
        return outcome(Outcome::OutOfMemory);
    const std::unique_ptr<z_stream, int (*)(z_stream *)> inflating(&stream, inflateEnd);

    control.setPartialPicture(picture);
    std::thread unfiltering;
    try {
        unfiltering = std::thread(unfilterRows, std::ref(ring), *header, pixels, bytesPerLine,
                                  std::ref(control));
    } catch (const std::system_error &) {
        return outcome(Outcome::OutOfMemory);
    }

    DataChunks chunks(file, firstData);
    const qint64 total = qint64(rowBytes) * header->height;
    qint64 written = 0;
    enum class Stop { None, Damaged, Failed, OutOfMemory } stopped = Stop::None;
    QString why;
    // Inflating may hold back output when the ring fills, so more input is read only once it
    // has given all it can from what it has.
    bool wantsInput = true;
    while (written < total) {
        const std::optional<qint64> limit = ring.roomUpTo(written);
        if (!limit)
            break;
        if (stream.avail_in == 0 && wantsInput) {
            qsizetype got = 0;
            const DataChunks::Fill fill = chunks.read(input.get(), InputBytes, got);
            if (fill != DataChunks::Fill::Some) {
                stopped = fill == DataChunks::Fill::Damaged ? Stop::Damaged : Stop::Failed;
                why = fill == DataChunks::Fill::Damaged
                          ? QStringLiteral("a checksum of its data does not match")
                          : QStringLiteral("its data ends after %1 of %2 rows")
                                .arg(written / rowBytes)
                                .arg(header->height);
                break;
            }
            stream.next_in = input.get();
            stream.avail_in = uInt(got);
        }
        const qint64 offset = written % ring.ringBytes();
        const qint64 room = std::min(std::min(*limit, total) - written, ring.ringBytes() - offset);
        stream.next_out = ring.at(written);
        stream.avail_out = uInt(room);
        const int inflated = inflate(&stream, Z_NO_FLUSH);
        written += room - qint64(stream.avail_out);
        ring.inflated(written);
        wantsInput = stream.avail_out > 0;
        if (inflated == Z_MEM_ERROR) {
            stopped = Stop::OutOfMemory;
            break;
        }
        if (inflated == Z_STREAM_END && written < total) {
            stopped = Stop::Damaged;
            why = QStringLiteral("its data ends after %1 of %2 rows")
                      .arg(written / rowBytes)
                      .arg(header->height);
            break;
        }
        if (inflated != Z_OK && inflated != Z_STREAM_END && inflated != Z_BUF_ERROR) {
            stopped = Stop::Damaged;
            why = QStringLiteral("its data is damaged: %1")
                      .arg(QString::fromLatin1(stream.msg ? stream.msg : "bad data"));
            break;
        }
    }
    if (stopped != Stop::None)
        ring.stop();
    unfiltering.join();

    if (control.isCancelled())
        return outcome(Outcome::Cancelled);
    if (stopped == Stop::OutOfMemory)
        return outcome(Outcome::OutOfMemory);
    if (stopped != Stop::None)
        return damaged(why);
    if (const QString error = ring.error(); !error.isEmpty())
        return damaged(error);
    if (control.rowsDone() != header->height)
        return outcome(Outcome::OutOfMemory);
    Result result;
    result.outcome = Outcome::Read;
    result.picture = std::move(picture);
    return result;
}
