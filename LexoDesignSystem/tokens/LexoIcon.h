#pragma once

#include "domain/core/RawEnum.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace lexo {

// The icon vocabulary. Each case's raw value is its symbol name, under which our own SVG drawing
// is stored ("qrc:/Lexo/DesignSystem/icons/<symbol>.svg"). In QML: `LexoIcon.trash`, drawn by
// LexoSymbol through the "lexoicon" image provider, which this singleton installs in its engine.
class LexoIcon : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Icon {
        audioLines,
        bookmark,
        bookmarkCheck,
        bookmarkFilled,
        chevronDown,
        maximize,
        volume,
        trash,
        copy,
        search,
        arrowUp,
        messageCircle,
        alertTriangle,
        mic,
        inbox,
        check,
        close,
        user,
        save,
        sparkles,
        handRaised,
        share,
        info,
        fileText,
        shield,
        chevronRight,
        keyboard,
        pin,
        pinFilled,
        minus,
        archive,
        rotateCcw,
    };
    Q_ENUM(Icon)

    using QObject::QObject;

    static LexoIcon *create(QQmlEngine *engine, QJSEngine *);
    // Adds the "lexoicon" image provider to `engine` unless it has one. The app and tests call it
    // before the first load.
    static void installProvider(QQmlEngine &engine);

    // The symbol name of a case ("waveform" for audioLines); empty for a value that is no case.
    Q_INVOKABLE static QString symbolName(int icon);
    // The image source that draws `symbol` tinted with `color` ("image://lexoicon/…").
    Q_INVOKABLE static QString source(const QString &symbol, const QColor &color);

    static inline const QString providerId = QStringLiteral("lexoicon");
};

template <> struct RawEnum<LexoIcon::Icon> {
    static constexpr std::u16string_view name = u"LexoIcon";
    static constexpr std::pair<LexoIcon::Icon, std::u16string_view> cases[] = {
        { LexoIcon::audioLines, u"waveform" },
        { LexoIcon::bookmark, u"bookmark" },
        { LexoIcon::bookmarkCheck, u"bookmark.square.fill" },
        { LexoIcon::bookmarkFilled, u"bookmark.fill" },
        { LexoIcon::chevronDown, u"chevron.down" },
        { LexoIcon::maximize, u"arrow.up.left.and.arrow.down.right" },
        { LexoIcon::volume, u"speaker.wave.2" },
        { LexoIcon::trash, u"trash" },
        { LexoIcon::copy, u"doc.on.doc" },
        { LexoIcon::search, u"magnifyingglass" },
        { LexoIcon::arrowUp, u"arrow.up" },
        { LexoIcon::messageCircle, u"message" },
        { LexoIcon::alertTriangle, u"exclamationmark.triangle" },
        { LexoIcon::mic, u"mic" },
        { LexoIcon::inbox, u"tray" },
        { LexoIcon::check, u"checkmark" },
        { LexoIcon::close, u"xmark" },
        { LexoIcon::user, u"person" },
        { LexoIcon::save, u"square.and.arrow.down" },
        { LexoIcon::sparkles, u"sparkles" },
        { LexoIcon::handRaised, u"hand.raised" },
        { LexoIcon::share, u"square.and.arrow.up" },
        { LexoIcon::info, u"info.circle" },
        { LexoIcon::fileText, u"doc.text" },
        { LexoIcon::shield, u"lock.shield" },
        { LexoIcon::chevronRight, u"chevron.right" },
        { LexoIcon::keyboard, u"keyboard" },
        { LexoIcon::pin, u"pin" },
        { LexoIcon::pinFilled, u"pin.fill" },
        { LexoIcon::minus, u"minus" },
        { LexoIcon::archive, u"archivebox" },
        { LexoIcon::rotateCcw, u"arrow.counterclockwise" },
    };
};

} // namespace lexo
