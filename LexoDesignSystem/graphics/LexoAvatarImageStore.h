#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

namespace lexo {

// Decoded avatar images keyed by catalogue id. Only ids of the catalogue are ever looked up, so a
// file that merely carries an avatar-like name is never read. Images that decode are kept for the
// store's lifetime; a missing or unreadable file caches nothing. Safe to use from any thread.
class LexoAvatarImageStore {
public:
    // `folder` holds "<id>.png" for every id (the design system's resources by default).
    explicit LexoAvatarImageStore(QString folder = defaultFolder());

    [[nodiscard]] static QString defaultFolder();
    // The process-wide store over the built-in resources.
    [[nodiscard]] static LexoAvatarImageStore &resources();

    [[nodiscard]] std::optional<QImage> loadImage(const QString &id);
    // Files read so far (cache hits and refused ids read nothing).
    [[nodiscard]] int fileReads() const;

    // `image` scaled to fill a square of `pixelSize` (aspect kept, centred) and cut to a circle with
    // an antialiased edge; transparent outside the circle.
    [[nodiscard]] static QImage roundCut(const QImage &image, int pixelSize);

private:
    QString m_folder;
    mutable QMutex m_mutex;
    QHash<QString, QImage> m_cache;
    int m_fileReads = 0;
};

} // namespace lexo
