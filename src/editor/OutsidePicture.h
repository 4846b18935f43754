// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;
class SystemServices;

// Every map page and export is written here, never onto the map's picture `picturePath`; tells
// the user why, after `failure`, when the file at `path` is not written.
bool writeOutsidePicture(const QString &path, const QByteArray &bytes, const QString &picturePath,
                         const QString &failure, SystemServices &services, QWidget *parent);
