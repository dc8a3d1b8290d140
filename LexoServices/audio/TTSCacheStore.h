#pragma once

#include "LexoServices/config/LexoRegion.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace lexo {

// The on-disk cache of server speech: one MP3 file per (text, voice, region), named by the SHA-256
// of the key text. No index, no limit, no expiry: files stay until evicted or found too small.
class TTSCacheStore {
public:
    // A file counts as cached only when larger than this.
    static constexpr qint64 minimumUsableBytes = 512;

    // Without a directory: "tts" in the user's cache folder, or in the temporary folder when there is
    // none. The directory is made on the first write.
    TTSCacheStore(std::optional<QString> directory, LexoRegion region);

    [[nodiscard]] const QString &cacheVersionSegment() const { return m_cacheVersionSegment; }
    [[nodiscard]] const QString &cacheDir() const { return m_cacheDir; }

    // The text lower-cased, "|", the voice id and the region's version segment.
    [[nodiscard]] QString key(const QString &text, const QString &voice) const;
    // 64 lower-case hex digits of the key's SHA-256, then ".mp3".
    [[nodiscard]] QUrl fileURL(const QString &text, const QString &voice) const;
    // The file when it exists and is large enough; a smaller or unreadable one is deleted.
    [[nodiscard]] std::optional<QUrl> cachedURL(const QString &text, const QString &voice);
    // Writes the bytes atomically; throws PersistenceError::writeFailed, leaving no partial file.
    QUrl store(const QByteArray &audio, const QString &text, const QString &voice);
    void remove(const QString &text, const QString &voice);
    static void removeFile(const QUrl &url);

private:
    QString m_cacheVersionSegment;
    QString m_cacheDir;
};

} // namespace lexo
