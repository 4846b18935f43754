// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <functional>
#include <optional>

class PictureReadControl;

// Reads a picture file into one decoded image, ready to paint, or says in words why it
// cannot. Pictures are refused before decoding when their header gives a size the editor
// cannot handle, or one the memory free cannot hold, so a hostile header never makes it
// allocate. The picture handed over is upright as browsers show it, whatever its orientation
// tag, and is the only decoded copy the load made.
class PictureLoader
{
public:
    // The largest width and height a picture may have: region corners are 16-bit numbers.
    static constexpr int MaxSide = 32767;

    // What the loader may learn of the system's memory and ask of the user. Left empty, only
    // the side limit applies.
    struct Memory
    {
        // The bytes the program could take now; nothing when the system does not say. Asked
        // before decoding, and again when a decode fails, to tell want of memory from damage.
        std::function<std::optional<qint64>()> available;
        // Asked when the picture fits but would take more than half of the memory free; false
        // leaves it unread.
        std::function<bool(const QString &question)> confirm;
    };

    struct Result
    {
        QImage image;           // null when the picture could not be read
        QString error;          // why, in a sentence for the user; empty when declined or cancelled
        bool declined = false;  // the user chose not to spend the memory
        bool cancelled = false; // the user stopped the decode; nothing to tell them
        bool ok() const { return !image.isNull(); }
    };

    // Decides before anything is decoded, from what the file and its header say.
    struct Plan
    {
        std::optional<Result> settled; // the outcome when the picture is not to be decoded
        QString path;
        QByteArray format; // the reader's, so that reading from a device picks the same
        qint64 bytes = 0;  // the file's size
        QSize size;        // invalid when the header does not give it
        qint64 peak = 0;
        // The turn the orientation tag asks for, which `size` does not include yet.
        QImageIOHandler::Transformations orientation;
    };

    // What came of a decode, before it is put in words.
    struct Decoded
    {
        enum class Outcome { Read, Unreadable, OutOfMemory, TooLarge, Cancelled };
        Outcome outcome = Outcome::Read;
        QImage image;        // when read
        QSize size;          // when too large
        QString readerError; // when unreadable
    };

    // The three steps of a load, so that the decoding can run on a thread of its own. The
    // first and the last may ask the memory and the user, and belong on the window's thread;
    // decode() touches nothing but the file and the control, which counts the bytes it reads
    // and can stop it.
    static Plan prepare(const QString &path, const Memory &memory);
    static Decoded decode(const Plan &plan, PictureReadControl &control);
    static Result finish(const Plan &plan, Decoded decoded, const Memory &memory);

    // All three in turn.
    static Result load(const QString &path, const Memory &memory = {});

    // The size of a picture as a load would show it, upright, from its header when that gives
    // one; or why a load would refuse it. Only the side limit applies, as with load() and no
    // Memory.
    struct ShownSize
    {
        QSize size;    // invalid when the picture cannot be opened
        QString error; // why, in a load's words
    };
    static ShownSize shownSize(const QString &path);

    // The bytes a load holds at its worst moment, for a header giving this size, the format
    // the reader decodes to and the orientation it applies.
    static qint64 peakBytes(QSize size, QImage::Format decoded,
                            QImageIOHandler::Transformations orientation);
    // The same worked out from a file's header; nothing when the header does not give a size.
    static std::optional<qint64> peakBytes(const QString &path);

    // An amount of memory as the messages give it: "3.8 MB", "8.0 GB".
    static QString formatBytes(qint64 bytes);
};
