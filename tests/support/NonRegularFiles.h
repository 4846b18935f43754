// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Names that stand for something other than a regular file, for the tests that hand them to
// whatever opens the user's files.
namespace NonRegularFiles {

// What a name is made to stand for.
enum class Kind {
    NamedPipe,
    DevZero, // a symbolic link to /dev/zero, which never ends
    Folder,
    Socket,
};

inline bool makeSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Bound and closed, the name stays behind as a socket nobody listens on.
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), socklen_t(sizeof(address))) == 0;
    ::close(fd);
    return bound;
}

inline bool make(Kind kind, const QString &path)
{
    switch (kind) {
    case Kind::NamedPipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Kind::DevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::Folder:
        return QDir().mkpath(path);
    case Kind::Socket:
        return makeSocket(path);
    }
    return false;
}

// Guards a call that a named pipe could hang. Once the time is up with the call still running,
// the pipe's writing end is opened and closed again and again: a reader held in open() is let
// go and then reads an empty pipe, so that the call returns and the test fails instead of
// hanging. Stop it as soon as the call has returned.
class PipeWatch
{
public:
    PipeWatch(const QString &pipe, std::chrono::milliseconds limit)
        : m_pipe(QFile::encodeName(pipe))
        , m_thread([this, limit] { watch(limit); })
    {}
    ~PipeWatch() { stop(); }
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    // True when the pipe had to be opened for the call to return: the call hung.
    bool stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_unblocked;
    }

private:
    void watch(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, limit, [this] { return m_done; }))
            return;
        while (!m_done) {
            // Without O_NONBLOCK this would itself wait for a reader that may never come.
            const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_unblocked = true;
                ::close(fd);
            }
            m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    }

    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_unblocked = false;
    std::thread m_thread;
};

// A chain of folders nested below `base` until its innermost path is at least `length`
// characters long, past what the system takes in one call (PATH_MAX, 4096 bytes on Linux). As
// mkdir() and QDir take whole paths, each folder is made, written in and at last removed from
// the one around it.
class DeepFolder
{
public:
    DeepFolder(const QString &base, qsizetype length)
        : m_path(base)
    {
        m_folders.push_back(
            ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (m_folders.back() >= 0 && m_path.size() < length) {
            if (::mkdirat(m_folders.back(), Name, 0700) != 0) {
                m_folders.push_back(-1);
                break;
            }
            m_folders.push_back(
                ::openat(m_folders.back(), Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            m_path += QLatin1Char('/') + QLatin1String(Name);
        }
    }
    ~DeepFolder()
    {
        if (m_folders.back() >= 0)
            emptyInnermost();
        // From the innermost out, each removed from the one around it.
        for (std::size_t i = m_folders.size() - 1; i > 0; --i) {
            if (m_folders[i] >= 0)
                ::close(m_folders[i]);
            if (m_folders[i - 1] >= 0)
                ::unlinkat(m_folders[i - 1], Name, AT_REMOVEDIR);
        }
        if (m_folders.front() >= 0)
            ::close(m_folders.front());
    }
    DeepFolder(const DeepFolder &) = delete;
    DeepFolder &operator=(const DeepFolder &) = delete;

    bool isValid() const { return m_folders.back() >= 0; }
    QString path() const { return m_path; }

    bool write(const QString &name, const QByteArray &bytes)
    {
        const int fd = ::openat(m_folders.back(), QFile::encodeName(name).constData(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return ::close(fd) == 0 && written;
    }

private:
    // Whatever was put in the innermost folder, by the test or by the code it tries.
    void emptyInnermost()
    {
        DIR *folder = ::fdopendir(::dup(m_folders.back()));
        if (!folder)
            return;
        std::vector<QByteArray> names;
        while (const dirent *entry = ::readdir(folder)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(folder);
        for (const QByteArray &name : names)
            ::unlinkat(m_folders.back(), name.constData(), 0);
    }

    // Long, so that few folders make a long path.
    static constexpr char Name[] = "a-folder-with-a-rather-long-name-so-that-only-a-few-of-them-"
                                   "make-a-path-longer-than-the-system-takes-in-one-call-"
                                   "0123456789012345678901234567890123456789012345678901234567"
                                   "8901234567890123456789";
    QString m_path;
    // The descriptor of `base`, then of each folder made in turn; -1 where one failed.
    std::vector<int> m_folders;
};

} // namespace NonRegularFiles
