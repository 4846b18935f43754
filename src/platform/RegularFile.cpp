// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("RegularFile", text);
}

FileOpening refused(FileRefusal refusal, const QString &error)
{
    FileOpening opening;
    opening.refusal = refusal;
    opening.error = error;
    return opening;
}

FileOpening missing()
{
    return refused(FileRefusal::Missing, translated("The file does not exist."));
}

FileOpening failed(const QString &why)
{
    return refused(FileRefusal::Failed, translated("The file could not be opened (%1).").arg(why));
}

// A chunk read at a time: a file that claims to be small but grows meanwhile costs no more
// than this past the limit before it is noticed.
constexpr qint64 ReadChunk = 1 << 20;

#ifdef Q_OS_UNIX

// A descriptor closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {}
    Descriptor(Descriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// Folders on the way are only looked up in, never read: with O_PATH a folder the user may pass
// through but not list still leads on, as it does for open().
#ifdef O_PATH
constexpr int PassFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int PassFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A folder to start from and the rest of the path from it, short enough for one call.
struct Place
{
    Descriptor folder;
    QByteArray rest;

    int at() const { return folder.get() >= 0 ? folder.get() : AT_FDCWD; }
};

// Walks a path too long for one call a few folders at a time, each opened from the last, so
// that symbolic links and ".." on the way mean what they mean to open(). False with errno set.
bool reach(const QByteArray &path, Place &place)
{
    place.rest = path;
    // PATH_MAX counts the terminating null.
    while (place.rest.size() >= PATH_MAX) {
        const qsizetype cut = place.rest.lastIndexOf('/', PATH_MAX - 2);
        // A single name longer than the system takes is too long whichever way it is opened.
        if (cut <= 0) {
            errno = ENAMETOOLONG;
            return false;
        }
        Descriptor next(::openat(place.at(), place.rest.left(cut).constData(), PassFlags));
        if (next.get() < 0)
            return false;
        place.folder = std::move(next);
        place.rest = place.rest.mid(cut + 1);
    }
    // A path that ends in a slash names the folder it ends in.
    if (place.rest.isEmpty())
        place.rest = ".";
    return true;
}

FileOpening fromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return missing();
    case EACCES:
    case EPERM:
        return refused(FileRefusal::Denied, translated("The file cannot be read (no permission)."));
    default:
        return failed(qt_error_string(error));
    }
}

FileOpening fromStatus(const struct stat &status, qint64 maxBytes)
{
    if (S_ISREG(status.st_mode)) {
        if (status.st_size > maxBytes)
            return refused(FileRefusal::TooLarge, translated("The file is too large."));
        FileOpening opened;
        opened.size = status.st_size;
        return opened;
    }
    if (S_ISDIR(status.st_mode))
        return refused(FileRefusal::Folder, translated("It is a folder, not a file."));
    if (S_ISFIFO(status.st_mode))
        return refused(FileRefusal::NotAFile, translated("It is a named pipe, not a file."));
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return refused(FileRefusal::NotAFile, translated("It is a device, not a file."));
    if (S_ISSOCK(status.st_mode))
        return refused(FileRefusal::NotAFile, translated("It is a socket, not a file."));
    return refused(FileRefusal::NotAFile, translated("It is not a regular file."));
}

#endif

} // namespace

#ifdef Q_OS_UNIX

FileOpening openRegularFile(const QString &path, QFile &file, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return missing();
    Place place;
    if (!reach(native, place))
        return fromErrno(errno);
    // Looked at before it is opened, since opening a device may already do something to it.
    struct stat status = {};
    if (::fstatat(place.at(), place.rest.constData(), &status, 0) != 0)
        return fromErrno(errno);
    if (const FileOpening seen = fromStatus(status, maxBytes); !seen.ok())
        return seen;
    // Something else may have taken the name since: O_NONBLOCK keeps a named pipe from holding
    // the opening until a writer comes, O_NOCTTY a terminal from becoming the program's.
    Descriptor fd(
        ::openat(place.at(), place.rest.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return fromErrno(errno);
    if (::fstat(fd.get(), &status) != 0)
        return fromErrno(errno);
    const FileOpening opened = fromStatus(status, maxBytes);
    if (!opened.ok())
        return opened;
    // A regular file's reads then wait for the disk as usual.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fromErrno(errno);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return failed(file.errorString());
    fd.release();
    return opened;
}

bool isRegularFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    Place place;
    struct stat status = {};
    return !native.isEmpty() && reach(native, place) &&
           ::fstatat(place.at(), place.rest.constData(), &status, 0) == 0 &&
           S_ISREG(status.st_mode);
}

#else

// Elsewhere Qt's own checks stand in: a path names a file or a folder there, and Qt opens long
// paths itself.
FileOpening openRegularFile(const QString &path, QFile &file, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return missing();
    if (info.isDir())
        return refused(FileRefusal::Folder, translated("It is a folder, not a file."));
    if (!info.isFile())
        return refused(FileRefusal::NotAFile, translated("It is not a regular file."));
    if (info.size() > maxBytes)
        return refused(FileRefusal::TooLarge, translated("The file is too large."));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!info.isReadable())
            return refused(FileRefusal::Denied,
                           translated("The file cannot be read (no permission)."));
        return failed(file.errorString());
    }
    FileOpening opened;
    opened.size = info.size();
    return opened;
}

bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

#endif

FileReading readRegularFile(const QString &path, qint64 maxBytes)
{
    FileReading reading;
    QFile file;
    static_cast<FileOpening &>(reading) = openRegularFile(path, file, maxBytes);
    if (!reading.ok())
        return reading;
    // The size the file gave is only where the reading starts: it may have grown meanwhile.
    const qint64 limit = maxBytes + 1;
    QByteArray &bytes = reading.bytes;
    bytes.reserve(qsizetype(std::min(reading.size + 1, limit)));
    while (bytes.size() < limit) {
        const qsizetype at = bytes.size();
        const qint64 wanted = std::min(limit - at, ReadChunk);
        bytes.resize(at + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + at, wanted);
        bytes.resize(at + qsizetype(std::max<qint64>(got, 0)));
        if (got < 0) {
            bytes.clear();
            reading.refusal = FileRefusal::Failed;
            reading.error = translated("The file could not be read (%1).").arg(file.errorString());
            return reading;
        }
        if (got == 0)
            break;
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        reading.refusal = FileRefusal::TooLarge;
        reading.error = translated("The file is too large.");
    }
    return reading;
}
