/*
 * Makes the named text styles available to QML through a singleton. The struct already holds the
 * C++ name LexoTextStyle, so this class has another one and is registered in QML under that name;
 * the value type itself is the lower-case lexoTextStyle. The functions here forward to the
 * struct's, which own the single built instance of each style, so this class holds no data of its
 * own.
 */
#pragma once

#include "LexoDesignSystem/tokens/LexoTextStyle.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The text styles in QML: `LexoTextStyle.body`, `LexoTextStyle.forLength(word)`.
class LexoTextStyles : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LexoTextStyle)
    QML_SINGLETON
    Q_PROPERTY(lexo::LexoTextStyle display READ display CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle title1 READ title1 CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle title2 READ title2 CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle titleEmphasis READ titleEmphasis CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle headline READ headline CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle body READ body CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle bodyStrong READ bodyStrong CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle label READ label CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle caption READ caption CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle overline READ overline CONSTANT)
    Q_PROPERTY(lexo::LexoTextStyle displayLight READ displayLight CONSTANT)

public:
    using QObject::QObject;

    // These return copies, where the struct's functions return references, because QML handles a
    // style as a value. A new style needs a function in the struct, a forwarder here and a
    // property above.
    [[nodiscard]] static LexoTextStyle display() { return LexoTextStyle::display(); }
    [[nodiscard]] static LexoTextStyle title1() { return LexoTextStyle::title1(); }
    [[nodiscard]] static LexoTextStyle title2() { return LexoTextStyle::title2(); }
    [[nodiscard]] static LexoTextStyle titleEmphasis() { return LexoTextStyle::titleEmphasis(); }
    [[nodiscard]] static LexoTextStyle headline() { return LexoTextStyle::headline(); }
    [[nodiscard]] static LexoTextStyle body() { return LexoTextStyle::body(); }
    [[nodiscard]] static LexoTextStyle bodyStrong() { return LexoTextStyle::bodyStrong(); }
    [[nodiscard]] static LexoTextStyle label() { return LexoTextStyle::label(); }
    [[nodiscard]] static LexoTextStyle caption() { return LexoTextStyle::caption(); }
    [[nodiscard]] static LexoTextStyle overline() { return LexoTextStyle::overline(); }
    [[nodiscard]] static LexoTextStyle displayLight() { return LexoTextStyle::displayLight(); }

    // Invokable rather than a property because it needs an argument. A short word such as "apple",
    // with 5 characters, gets the display style.
    Q_INVOKABLE static lexo::LexoTextStyle forLength(const QString &text) { return LexoTextStyle::forLength(text); }
};

} // namespace lexo
