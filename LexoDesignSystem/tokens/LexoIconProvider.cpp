/*
 * Serves icon images to Qt Quick. requestImage splits an id into symbol and colour and picks a
 * pixel size, then render draws the SVG and recolours it. A symbol without a file is logged and
 * replaced by the fallback drawing, so a wrong name still shows something. The set of names
 * already logged is the one state the calls share.
 */
#include "LexoDesignSystem/tokens/LexoIconProvider.h"

#include "LexoPlatform/LexoLog.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QUrl>

namespace lexo {

namespace {

QString iconPath(const QString &symbol)
{
    return QStringLiteral(":/Lexo/DesignSystem/icons/%1.svg").arg(symbol);
}

const QString fallbackSymbol = QStringLiteral("questionmark.square.dashed");

void reportUnknown(const QString &symbol)
{
    // Qt Quick may request images from a loader thread, so the lock guards the set against calls
    // at the same time.
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    if (reported.contains(symbol))
        return;
    reported.insert(symbol);
    LexoLog::warning(LexoLog::app(), u"icon · unknown symbol · %{public}s", { symbol });
}

} // namespace

LexoIconProvider::LexoIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

bool LexoIconProvider::hasSymbol(const QString &symbol)
{
    // A name with a slash counts as missing, which keeps the lookup to files directly in the icons
    // folder.
    return !symbol.isEmpty() && !symbol.contains(u'/') && QFile::exists(iconPath(symbol));
}

QImage LexoIconProvider::render(const QString &symbol, const QColor &color, int pixels)
{
    QString path = iconPath(symbol);
    if (!hasSymbol(symbol)) {
        reportUnknown(symbol);
        path = iconPath(fallbackSymbol);
    }
    // A QImage with a zero side is null and cannot be painted on.
    pixels = std::max(pixels, 1);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // Tint: keep the drawing's coverage, replace its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return image;
}

QImage LexoIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.lastIndexOf(u'/');
    const QString symbol = QUrl::fromPercentEncoding(id.left(slash).toUtf8());
    QColor color(QString(u'#' + id.mid(slash + 1)));
    // Without a slash the whole id is taken as the symbol, undecoded, and drawn in black.
    if (slash < 0 || !color.isValid())
        color = Qt::black;
    // Icons are square, so the longer side wins: a 24 × 16 request gives 24 × 24.
    const int pixels = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 64;
    const QImage image = render(slash < 0 ? id : symbol, color, pixels);
    if (size)
        *size = image.size();
    return image;
}

} // namespace lexo
