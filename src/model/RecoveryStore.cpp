// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryStore.h"

#include "WholeFile.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QUuid>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Raised whenever a copy written by this version could be misread by an older one.
constexpr int FormatVersion = 1;

const QLatin1String NamePrefix("recovery-");
const QLatin1String CopySuffix(".json");
const QLatin1String LockSuffix(".lock");

constexpr std::array<RegionTable::Column, 8> StoredColumns{
    RegionTable::X1,  RegionTable::Y1,          RegionTable::X2,  RegionTable::Y2,
    RegionTable::Url, RegionTable::TargetFrame, RegionTable::Alt, RegionTable::Title};
// A circle's or polygon's row adds these after the others; a rectangle's leaves them out, so that
// its copy reads as it always did, also to a version that knows rectangles only.
constexpr std::array<RegionTable::Column, 2> ShapeColumns{RegionTable::Shape, RegionTable::Coords};

namespace Key {
const QLatin1String Format("format");
const QLatin1String Saved("saved");
const QLatin1String PicturePath("picturePath");
const QLatin1String MapName("mapName");
const QLatin1String MapFile("mapFile");
const QLatin1String PictureAlt("pictureAlt");
const QLatin1String PageTitle("pageTitle");
const QLatin1String Regions("regions");
const QLatin1String Kept("kept");
const QLatin1String AfterRegion("afterRegion");
const QLatin1String Markup("markup");
const QLatin1String Shape("shape");
const QLatin1String Kind("kind");
const QLatin1String Value("value");
const QLatin1String Bits("bits");
} // namespace Key

namespace KindName {
const QLatin1String Empty("empty");
const QLatin1String Single("single");
const QLatin1String Int16("int16");
const QLatin1String Text("text");
} // namespace KindName

std::unique_ptr<QLockFile> makeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is only stale when the program holding it has ended: a program may well sit for
    // days with its map open, and its copy must not be taken from under it.
    lock->setStaleLockTime(0);
    return lock;
}

QJsonObject cellToJson(const RegionCell &cell)
{
    switch (cell.kind()) {
    case RegionCell::Kind::Empty:
        return {{Key::Kind, KindName::Empty}};
    case RegionCell::Kind::Single:
        // The bit pattern rather than a decimal, so that negative zero comes back too.
        return {{Key::Kind, KindName::Single},
                {Key::Bits, qint64(std::bit_cast<std::uint32_t>(cell.toSingle()))}};
    case RegionCell::Kind::Int16:
        return {{Key::Kind, KindName::Int16}, {Key::Value, int(cell.toSingle())}};
    case RegionCell::Kind::Text:
        return {{Key::Kind, KindName::Text}, {Key::Value, cell.toText()}};
    }
    return {};
}

// A JSON number that is a whole number within [low, high]; JSON has only doubles, which hold
// every 32-bit integer exactly.
std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < double(low) || number > double(high))
        return std::nullopt;
    return qint64(number);
}

std::optional<RegionCell> cellFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QString kind = object.value(Key::Kind).toString();
    if (kind == KindName::Empty)
        return RegionCell();
    if (kind == KindName::Single) {
        const auto bits =
            wholeNumber(object.value(Key::Bits), 0, std::numeric_limits<std::uint32_t>::max());
        if (!bits)
            return std::nullopt;
        return RegionCell::fromSingle(std::bit_cast<float>(std::uint32_t(*bits)));
    }
    if (kind == KindName::Int16) {
        const auto number =
            wholeNumber(object.value(Key::Value), std::numeric_limits<std::int16_t>::min(),
                        std::numeric_limits<std::int16_t>::max());
        if (!number)
            return std::nullopt;
        return RegionCell::fromInt16(std::int16_t(*number));
    }
    if (kind == KindName::Text) {
        const QJsonValue text = object.value(Key::Value);
        if (!text.isString())
            return std::nullopt;
        return RegionCell::fromText(text.toString());
    }
    return std::nullopt;
}

QByteArray toJson(const RecoveredMap &map)
{
    QJsonArray regions;
    for (const RegionTable::Row &row : map.regions) {
        QJsonArray cells;
        for (const RegionTable::Column column : StoredColumns)
            cells.append(cellToJson(row[column]));
        if (!row[RegionTable::Shape].isEmpty()) {
            for (const RegionTable::Column column : ShapeColumns)
                cells.append(cellToJson(row[column]));
        }
        regions.append(cells);
    }
    QJsonArray kept;
    for (const KeptArea &area : map.kept) {
        kept.append(QJsonObject{{Key::AfterRegion, area.afterRegion},
                                {Key::Markup, area.markup},
                                {Key::Shape, area.shape}});
    }
    const QJsonObject root{
        {Key::Format, FormatVersion},
        {Key::Saved, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {Key::PicturePath, map.picturePath},
        {Key::MapName, map.mapName},
        {Key::MapFile, map.mapFile},
        {Key::PictureAlt, map.pictureAlt},
        {Key::PageTitle, map.pageTitle},
        {Key::Regions, regions},
        {Key::Kept, kept},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

struct ReadCopy
{
    enum class Outcome {
        Read,
        // Not a copy at all, or one damaged past reading: of no use to anyone.
        Unreadable,
        // Written by a later version of the program, which may still read it.
        LaterFormat,
    };
    Outcome outcome = Outcome::Unreadable;
    RecoveredMap map;
    QDateTime saved;
};

std::optional<QString> stringField(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

ReadCopy fromJson(const QByteArray &bytes)
{
    ReadCopy copy;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return copy;
    const QJsonObject root = document.object();

    const auto format = wholeNumber(root.value(Key::Format), 1, std::numeric_limits<int>::max());
    if (!format)
        return copy;
    if (*format > FormatVersion) {
        copy.outcome = ReadCopy::Outcome::LaterFormat;
        return copy;
    }

    const auto saved = stringField(root, Key::Saved);
    const auto picturePath = stringField(root, Key::PicturePath);
    const auto mapName = stringField(root, Key::MapName);
    const auto mapFile = stringField(root, Key::MapFile);
    const QJsonValue regions = root.value(Key::Regions);
    const QJsonValue kept = root.value(Key::Kept);
    if (!saved || !picturePath || !mapName || !mapFile || !regions.isArray() || !kept.isArray())
        return copy;
    copy.saved = QDateTime::fromString(*saved, Qt::ISODateWithMs);
    if (!copy.saved.isValid())
        return copy;
    copy.map.picturePath = *picturePath;
    copy.map.mapName = *mapName;
    copy.map.mapFile = *mapFile;
    // A copy written before the map had these texts has none of them: not given.
    const QJsonValue pictureAlt = root.value(Key::PictureAlt);
    const QJsonValue pageTitle = root.value(Key::PageTitle);
    if ((!pictureAlt.isUndefined() && !pictureAlt.isString()) ||
        (!pageTitle.isUndefined() && !pageTitle.isString()))
        return copy;
    copy.map.pictureAlt = pictureAlt.toString();
    copy.map.pageTitle = pageTitle.toString();

    const QJsonArray rows = regions.toArray();
    if (rows.size() > RegionTable::MaxRegions)
        return copy;
    for (const QJsonValue &rowValue : rows) {
        if (!rowValue.isArray())
            return copy;
        const QJsonArray cells = rowValue.toArray();
        const auto stored = qsizetype(StoredColumns.size());
        if (cells.size() != stored && cells.size() != stored + qsizetype(ShapeColumns.size()))
            return copy;
        RegionTable::Row row{};
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const auto cell = cellFromJson(cells.at(i));
            if (!cell)
                return copy;
            row[i < stored ? StoredColumns[std::size_t(i)]
                           : ShapeColumns[std::size_t(i - stored)]] = *cell;
        }
        copy.map.regions.append(row);
    }

    for (const QJsonValue &areaValue : kept.toArray()) {
        const QJsonObject area = areaValue.toObject();
        const auto afterRegion =
            wholeNumber(area.value(Key::AfterRegion), 0, RegionTable::MaxRegions);
        const auto markup = stringField(area, Key::Markup);
        const auto shape = stringField(area, Key::Shape);
        if (!afterRegion || !markup || !shape)
            return copy;
        // The copy is a file anyone could have written: an area that is no single AREA tag is
        // left out, as a page's reading would leave it, and the rest of the map is brought back.
        if (const std::optional<QString> area = keptAreaMarkup(*markup))
            copy.map.kept.append(KeptArea{int(*afterRegion), *area, *shape});
    }

    copy.outcome = ReadCopy::Outcome::Read;
    return copy;
}

} // namespace

RecoveryStore::RecoveryStore(const QString &folder)
    : m_folder(folder)
    , m_name(NamePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

// The lock goes with the store, but the copy stays: a program closed with unsaved work offers
// it the next time it starts, and only the window knows whether the work was saved.
RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::copyPath(const QString &name) const
{
    return QDir(m_folder).filePath(name + CopySuffix);
}

QString RecoveryStore::lockPath(const QString &name) const
{
    return QDir(m_folder).filePath(name + LockSuffix);
}

bool RecoveryStore::holdOwnLock(QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("The folder could not be made."));
    auto lock = makeLock(lockPath(m_name));
    if (!lock->tryLock(0)) {
        // The name is this program's own, so a lock held by another is all but impossible;
        // what stops it is the folder.
        return fail(lock->error() == QLockFile::PermissionError
                        ? QStringLiteral("No file may be made in the folder.")
                        : QStringLiteral("The folder's lock file could not be made."));
    }
    m_lock = std::move(lock);
    return true;
}

bool RecoveryStore::save(const RecoveredMap &map, QString *why)
{
    // Locked before the copy first exists, so that no other program starting meanwhile takes
    // it for a copy left behind.
    if (!holdOwnLock(why))
        return false;
    // Whole, so that a full disk leaves the last copy rather than a cut-off one.
    return writeWholeFile(copyPath(m_name), toJson(map), why);
}

void RecoveryStore::discard()
{
    // The copy goes before the lock: a copy without its lock, even for a moment, is one that
    // another program would take.
    QFile::remove(copyPath(m_name));
    m_lock.reset();
}

std::optional<RecoveredMap> RecoveryStore::takeAbandoned()
{
    struct Candidate
    {
        QString name;
        std::unique_ptr<QLockFile> lock;
        ReadCopy copy;
    };
    std::vector<Candidate> candidates;

    const QStringList pattern{QString(NamePrefix) + u'*' + CopySuffix};
    const QStringList files = QDir(m_folder).entryList(pattern, QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        const QString name = fileName.chopped(CopySuffix.size());
        if (name == m_name)
            continue;
        // A lock that cannot be had belongs to a program still running. One whose program has
        // ended is stale and QLockFile removes it on the way.
        auto lock = makeLock(lockPath(name));
        if (!lock->tryLock(0))
            continue;
        const FileReading read = readRegularFile(copyPath(name), RecoveryStore::MaxCopyBytes);
        ReadCopy copy;
        switch (read.refusal) {
        case FileRefusal::None:
            copy = fromJson(read.bytes);
            break;
        // A named pipe or a device in a copy's name was never written by a program: the name
        // goes, whatever it points to stays.
        case FileRefusal::Folder:
        case FileRefusal::NotAFile:
            break;
        // Gone between the listing and the lock: another program took or discarded it. One too
        // large to read may still hold someone's work, and is left as it is.
        case FileRefusal::Missing:
        case FileRefusal::Denied:
        case FileRefusal::TooLarge:
        case FileRefusal::Failed:
            continue;
        }
        switch (copy.outcome) {
        case ReadCopy::Outcome::Read:
            candidates.push_back({name, std::move(lock), std::move(copy)});
            break;
        case ReadCopy::Outcome::Unreadable:
            // Offered to nobody, ever: removed under its lock so that no program reads it again.
            QFile::remove(copyPath(name));
            break;
        case ReadCopy::Outcome::LaterFormat:
            break;
        }
    }
    if (candidates.empty())
        return std::nullopt;

    const auto newest =
        std::max_element(candidates.begin(), candidates.end(),
                         [](const auto &a, const auto &b) { return a.copy.saved < b.copy.saved; });
    // The copy becomes this store's own under this store's lock before its own lock is let go,
    // so that at no moment can another program take it too. Should this program end in
    // between, both locks are stale and the copy is offered again.
    if (!holdOwnLock())
        return std::nullopt;
    const QString ownPath = copyPath(m_name);
    QFile::remove(ownPath);
    if (!QFile::rename(copyPath(newest->name), ownPath))
        return std::nullopt;
    // The older copies keep their unsaved work for the next start: the user may want them
    // after this one, and only the user may throw work away. Their locks go with `candidates`.
    return std::move(newest->copy.map);
}
