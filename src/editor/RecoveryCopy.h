// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

struct modGlobals;
class MapDocument;
class QWidget;
class RecoveryStore;
class SystemServices;

// What bringing a map back needs of the window.
class RecoveryCopyHost
{
public:
    virtual ~RecoveryCopyHost() = default;
    // Reads a picture and shows it; tells the user why when it cannot, with `failure` first.
    virtual bool showPicture(const QString &fileName, const QString &failure) = 0;
};

// A copy of the map after every change, so that a closed or crashed program loses nothing, and
// the offer to bring it back at the next start. Without a state folder nothing is kept.
class RecoveryCopy final : public QObject
{
    Q_OBJECT
public:
    RecoveryCopy(modGlobals &globals, MapDocument &document, SystemServices &services,
                 RecoveryCopyHost &host, QWidget *parent);
    ~RecoveryCopy() override;

    // Writes the copy of the map as it stands, or drops it when the map needs none.
    void keep();
    // Offers to bring back a map that a program ended without saving, when there is one.
    void offer();

private:
    modGlobals &m_globals;
    MapDocument &m_document;
    SystemServices &m_services;
    RecoveryCopyHost &m_host;
    // Where the messages and questions open.
    QWidget *m_parent;
    std::unique_ptr<RecoveryStore> m_store;
    // Whether the user has heard that the recovery copy cannot be written, since it last could.
    bool m_failureTold = false;
};
