#pragma once

#include "LexoFeatures/Practice/keyboard/Finger.h"

#include <QChar>
#include <QString>

#include <optional>

namespace lexo {

// One key of the on-screen keyboard: what it types, how its cap is drawn, how wide it is (in key
// units; every key is one unit tall) and which finger presses it.
struct KeyCap {
    enum class Kind {
        character, // types a character
        space, // the space bar
        system, // types no character (Backspace, Tab, Caps Lock, Return, Shift, the bottom row's keys)
    };

    // What a punctuation or digit key prints: the shifted legends in the upper slot, the unshifted
    // ones in the lower slot, each in Chinese and English.
    struct Legend {
        std::optional<QString> shiftCN;
        std::optional<QString> shiftEN;
        std::optional<QString> baseCN;
        std::optional<QString> baseEN;

        friend bool operator==(const Legend &, const Legend &) = default;
    };

    // How the cap is drawn: a kind plus its payload.
    struct Face {
        enum class Kind {
            letter, // `text`: one upper-case letter
            symbol, // `text`: one glyph (Backspace, Tab, Return, Shift)
            legend, // `legend`
            modifier, // `text`: the modifier's glyph; `name`: its name (not drawn)
            function, // `text`: a symbol image name; `name`: its label (not drawn)
            capsCN, // Caps Lock drawn as the Chinese/English switch
            arrows, // the arrow cluster
            blank, // nothing (the space bar)
        };

        Kind kind = Kind::blank;
        QString text;
        QString name;
        Legend legend;

        [[nodiscard]] static Face letter(QString letter) { return { Kind::letter, std::move(letter), {}, {} }; }
        [[nodiscard]] static Face symbol(QString glyph) { return { Kind::symbol, std::move(glyph), {}, {} }; }
        [[nodiscard]] static Face legendOf(Legend legend) { return { Kind::legend, {}, {}, std::move(legend) }; }
        [[nodiscard]] static Face modifier(QString glyph, QString name)
        {
            return { Kind::modifier, std::move(glyph), std::move(name), {} };
        }
        [[nodiscard]] static Face function(QString icon, QString label)
        {
            return { Kind::function, std::move(icon), std::move(label), {} };
        }
        [[nodiscard]] static Face of(Kind kind) { return { kind, {}, {}, {} }; }

        friend bool operator==(const Face &, const Face &) = default;
    };

    // Where a cap's legend sits and how a legend face lays out its two languages.
    enum class LegendAlignment { leading, center, trailing };
    enum class LegendArrangement { pairCentered, englishOnly, pairLeading, pairTrailing, stacked };

    QString id;
    Kind kind = Kind::system;
    Face face;
    std::optional<QChar> baseChar;
    std::optional<QChar> shiftChar;
    double widthUnits = 1;
    Finger finger = Finger::leftPinky;

    // The key of a letter: id "key_" + the letter in lower case, typing it in lower case and, shifted,
    // in upper case, one unit wide.
    [[nodiscard]] static KeyCap letter(QChar letter, Finger finger);

    [[nodiscard]] LegendAlignment legendAlignment() const;
    [[nodiscard]] LegendArrangement legendArrangement() const;
    // Whether the key is its own finger's resting place.
    [[nodiscard]] bool isHomeKey() const;

    friend bool operator==(const KeyCap &, const KeyCap &) = default;
};

} // namespace lexo
