#include "LexoDesignSystem/tokens/LexoIcon.h"

#include "LexoDesignSystem/tokens/LexoIconProvider.h"

#include <QQmlEngine>
#include <QUrl>

namespace lexo {

void LexoIcon::installProvider(QQmlEngine &engine)
{
    if (!engine.imageProvider(providerId))
        engine.addImageProvider(providerId, new LexoIconProvider);
}

LexoIcon *LexoIcon::create(QQmlEngine *engine, QJSEngine *)
{
    installProvider(*engine);
    return new LexoIcon;
}

QString LexoIcon::symbolName(int icon)
{
    return rawValue(LexoIcon::Icon(icon));
}

QString LexoIcon::source(const QString &symbol, const QColor &color)
{
    // The colour travels in the id so that every tint is its own cached image.
    return QStringLiteral("image://%1/%2/%3")
        .arg(providerId, QString::fromLatin1(QUrl::toPercentEncoding(symbol)), color.name(QColor::HexArgb).mid(1));
}

} // namespace lexo
