// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Standard output and standard error as the shell commands write them: UTF-8 text, with a
// failed write remembered rather than lost, so that a command can say that its output is not
// whole.
class Console
{
public:
    void out(const QByteArray &bytes) { write(stdout, bytes); }
    void out(const QString &text) { out(text.toUtf8()); }
    // A line for the user on standard error, which never holds what a command produces.
    void error(const QString &line) { write(stderr, (line + QLatin1Char('\n')).toUtf8()); }

    // Whether everything written to standard output got there, once it is flushed.
    bool outputWhole()
    {
        m_failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || m_failed;
        return !m_failed;
    }

private:
    void write(std::FILE *stream, const QByteArray &bytes)
    {
        if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) !=
                std::size_t(bytes.size()) &&
            stream == stdout)
            m_failed = true;
    }

    bool m_failed = false;
};

// What a shell command ends with, as its exit status.
enum class ShellStatus {
    // Done, and nothing wrong found.
    Clean = 0,
    // Done, and the check found errors.
    Problems = 1,
    // Something could not be read or written, or the command line was wrong.
    Failed = 2,
};
