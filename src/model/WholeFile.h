// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: beside the old one, which it replaces only once every
// byte is down, so that a failed write leaves the old file as it was. False on failure, with
// the reason in `why` when asked for.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *why = nullptr);
