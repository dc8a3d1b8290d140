/*
 * Reads avatar pictures by id, keeps the decoded ones in memory and cuts pictures to circles.
 * loadImage holds the mutex from the cache lookup through the read to the insert, so callers
 * racing for one id decode it once.
 */
#include "LexoDesignSystem/graphics/LexoAvatarImageStore.h"

#include "LexoDesignSystem/graphics/LexoAvatarCatalog.h"

#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>

namespace lexo {

LexoAvatarImageStore::LexoAvatarImageStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString LexoAvatarImageStore::defaultFolder()
{
    return QStringLiteral(":/Lexo/DesignSystem/avatars");
}

LexoAvatarImageStore &LexoAvatarImageStore::resources()
{
    static LexoAvatarImageStore store;
    return store;
}

std::optional<QImage> LexoAvatarImageStore::loadImage(const QString &id)
{
    // Checked before the lock and the path, so only catalogue ids become file names.
    if (!LexoAvatarCatalog::contains(id))
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    if (const auto hit = m_cache.constFind(id); hit != m_cache.cend())
        return *hit;
    ++m_fileReads;
    QImageReader reader(m_folder + QLatin1Char('/') + id + QStringLiteral(".png"));
    QImage image = reader.read();
    // A failed read is not cached, so the next call tries the file again.
    if (image.isNull())
        return std::nullopt;
    m_cache.insert(id, image);
    return image;
}

int LexoAvatarImageStore::fileReads() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileReads;
}

QImage LexoAvatarImageStore::roundCut(const QImage &image, int pixelSize)
{
    QImage out(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (image.isNull() || pixelSize <= 0)
        return out;
    // Scaled to cover the square: 200 by 100 cut at 50 becomes 100 by 50, and the offset is -25,
    // 0.
    const QImage filled = image.scaled(pixelSize, pixelSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPointF offset((pixelSize - filled.width()) / 2.0, (pixelSize - filled.height()) / 2.0);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QBrush brush(filled);
    // A texture brush starts at the painter's origin; the shift centres the picture in the circle.
    brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    painter.setBrush(brush);
    painter.drawEllipse(QRectF(0, 0, pixelSize, pixelSize));
    return out;
}

} // namespace lexo
