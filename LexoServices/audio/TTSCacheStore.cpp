/*
 * Maps a text and voice to one file in the cache folder, with no index besides the files
 * themselves: lookup, store and removal each recompute the same hashed path. A file counts as
 * cached when it exists and reaches the minimum size.
 */
#include "LexoServices/audio/TTSCacheStore.h"

#include "domain/errors/PersistenceError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace lexo {

namespace {

QString defaultDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("tts"));
}

} // namespace

TTSCacheStore::TTSCacheStore(std::optional<QString> directory, LexoRegion region)
    : m_cacheVersionSegment(region == LexoRegion::cn ? QStringLiteral("|cn-v3f-2") : QString())
    , m_cacheDir(directory ? *directory : defaultDirectory())
{
}

// Lower-cased, so "Apple" and "apple" share a clip: voice "v" gives "apple|v", and
// "apple|v|cn-v3f-2" for region cn. Any change to this format orphans the files already stored.
QString TTSCacheStore::key(const QString &text, const QString &voice) const
{
    return text.toLower() + u'|' + voice + m_cacheVersionSegment;
}

QUrl TTSCacheStore::fileURL(const QString &text, const QString &voice) const
{
    // Hashing gives a name of 64 hex digits whatever the text's length or characters, such as a
    // slash.
    const QByteArray digest = QCryptographicHash::hash(key(text, voice).toUtf8(), QCryptographicHash::Sha256);
    return QUrl::fromLocalFile(QDir(m_cacheDir).filePath(QString::fromLatin1(digest.toHex()) + u".mp3"));
}

std::optional<QUrl> TTSCacheStore::cachedURL(const QString &text, const QString &voice)
{
    const QUrl url = fileURL(text, voice);
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return std::nullopt;
    if (info.isFile() && info.size() >= minimumUsableBytes)
        return url;
    // Too small to be usable: removed and reported as a miss, so the caller fetches it anew.
    removeFile(url);
    return std::nullopt;
}

QUrl TTSCacheStore::store(const QByteArray &audio, const QString &text, const QString &voice)
{
    const QUrl url = fileURL(text, voice);
    if (!QDir().mkpath(m_cacheDir))
        throw PersistenceError::writeFailed(QStringLiteral("cannot create the speech cache folder"));
    // QSaveFile writes to a temporary file and renames it on commit, so a lookup on another thread
    // never sees half a clip.
    QSaveFile file(url.toLocalFile());
    const bool written = file.open(QIODevice::WriteOnly) && file.write(audio) == audio.size() && file.commit();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        // Also drops an older clip at this path, so after a failed write the next lookup misses.
        removeFile(url);
        throw PersistenceError::writeFailed(QStringLiteral("speech cache write: ") + reason);
    }
    return url;
}

void TTSCacheStore::remove(const QString &text, const QString &voice)
{
    removeFile(fileURL(text, voice));
}

void TTSCacheStore::removeFile(const QUrl &url)
{
    QFile::remove(url.toLocalFile());
}

} // namespace lexo
