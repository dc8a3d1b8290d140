#pragma once

#include "LexoFeatures/Practice/keyboard/KeyCap.h"
#include "LexoFeatures/Practice/keyboard/KeyCapFill.h"
#include "LexoFeatures/Practice/keyboard/KeyCapMetrics.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What a key view draws for one key of the layout at one key unit: its sizes, its fill, and the key
// itself as a plain object. `rows` is the whole layout, row by row, as those plain objects:
// {id, kind, face, text, legend {shiftCN, shiftEN, baseCN, baseEN} (absent ones undefined),
// widthUnits, alignment, arrangement}; `face` is a `Face` (`KeyCapFormat.Face.arrows`), the other
// cases are named by their case names, and the bottom row's modifier and fn keys carry the name printed
// on a PC keyboard as `text`.
class KeyCapFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString keyID READ keyID WRITE setKeyID NOTIFY keyChanged)
    Q_PROPERTY(double unit READ unit WRITE setUnit NOTIFY metricsChanged)
    Q_PROPERTY(bool isNext READ isNext WRITE setIsNext NOTIFY fillChanged)

    Q_PROPERTY(QVariantMap cap READ cap NOTIFY keyChanged)
    Q_PROPERTY(bool solid READ solid NOTIFY fillChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY fillChanged)

    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY metricsChanged)
    Q_PROPERTY(double bodyInset READ bodyInset CONSTANT)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY metricsChanged)
    Q_PROPERTY(double letterSize READ letterSize NOTIFY metricsChanged)
    Q_PROPERTY(double symbolSize READ symbolSize NOTIFY metricsChanged)
    Q_PROPERTY(double keyNameSize READ keyNameSize NOTIFY metricsChanged)
    Q_PROPERTY(double legendSize READ legendSize NOTIFY metricsChanged)
    Q_PROPERTY(double legendLineHeight READ legendLineHeight NOTIFY metricsChanged)
    Q_PROPERTY(double legendSlotSpacing READ legendSlotSpacing NOTIFY metricsChanged)
    Q_PROPERTY(double legendPairSpacing READ legendPairSpacing NOTIFY metricsChanged)
    Q_PROPERTY(double legendMinGap READ legendMinGap NOTIFY metricsChanged)
    Q_PROPERTY(double legendInset READ legendInset NOTIFY metricsChanged)
    Q_PROPERTY(double capsDotSize READ capsDotSize NOTIFY metricsChanged)
    Q_PROPERTY(double capsDotInset READ capsDotInset NOTIFY metricsChanged)
    Q_PROPERTY(double capsTextSize READ capsTextSize NOTIFY metricsChanged)
    Q_PROPERTY(double capsSpacing READ capsSpacing NOTIFY metricsChanged)
    Q_PROPERTY(double capsLift READ capsLift NOTIFY metricsChanged)
    Q_PROPERTY(double arrowSymbolSize READ arrowSymbolSize NOTIFY metricsChanged)

    Q_PROPERTY(QVariantList rows READ rows CONSTANT)

public:
    // KeyCap::Face::Kind as QML reads it, case for case.
    enum class Face { letter, symbol, legend, modifier, function, capsCN, arrows, blank };
    Q_ENUM(Face)

    explicit KeyCapFormat(QObject *parent = nullptr);

    [[nodiscard]] const QString &keyID() const { return m_keyID; }
    void setKeyID(const QString &keyID);
    [[nodiscard]] double unit() const { return m_metrics.unit; }
    void setUnit(double unit);
    [[nodiscard]] bool isNext() const { return m_isNext; }
    void setIsNext(bool isNext);
    [[nodiscard]] bool isShiftHint() const { return m_isShiftHint; }
    void setIsShiftHint(bool isShiftHint);

    [[nodiscard]] const QVariantMap &cap() const { return m_capValue; }
    [[nodiscard]] bool solid() const { return m_fill.solid; }
    [[nodiscard]] QColor tint() const { return m_fill.tint; }

    [[nodiscard]] double frameWidth() const { return m_metrics.frameWidth(m_cap.widthUnits); }
    [[nodiscard]] static double bodyInset() { return KeyCapMetrics::bodyInset; }
    [[nodiscard]] double cornerRadius() const { return m_metrics.cornerRadius; }
    [[nodiscard]] double letterSize() const { return m_metrics.letterSize; }
    [[nodiscard]] double symbolSize() const { return m_metrics.symbolSize; }
    [[nodiscard]] double keyNameSize() const { return m_metrics.keyNameSize; }
    [[nodiscard]] double legendSize() const { return m_metrics.legendSize; }
    [[nodiscard]] double legendLineHeight() const { return m_metrics.legendLineHeight; }
    [[nodiscard]] double legendSlotSpacing() const { return m_metrics.legendSlotSpacing; }
    [[nodiscard]] double legendPairSpacing() const { return m_metrics.legendPairSpacing; }
    [[nodiscard]] double legendMinGap() const { return m_metrics.legendMinGap; }
    [[nodiscard]] double legendInset() const { return m_metrics.legendInset(m_cap.legendAlignment()); }
    [[nodiscard]] double capsDotSize() const { return m_metrics.capsDotSize; }
    [[nodiscard]] double capsDotInset() const { return m_metrics.capsDotInset; }
    [[nodiscard]] double capsTextSize() const { return m_metrics.capsTextSize; }
    [[nodiscard]] double capsSpacing() const { return m_metrics.capsSpacing; }
    [[nodiscard]] double capsLift() const { return m_metrics.capsLift; }
    [[nodiscard]] double arrowSymbolSize() const { return m_metrics.arrowSymbolSize; }
    [[nodiscard]] double arrowCornerRadius() const { return m_metrics.arrowCornerRadius; }

    [[nodiscard]] static QVariantList rows();
    // One key as the plain object QML reads.
    [[nodiscard]] static QVariantMap capValue(const KeyCap &cap);
    // The name a PC keyboard prints on a key of the bottom row ("Ctrl", "Super", "Alt", "Fn"); empty
    // for every other key.
    [[nodiscard]] static QString pcKeyName(const QString &keyID);

Q_SIGNALS:
    void keyChanged();
    void metricsChanged();
    void fillChanged();

private:
    void updateFill();

    QString m_keyID;
    KeyCap m_cap;
    QVariantMap m_capValue;
    KeyCapMetrics m_metrics = KeyCapMetrics::forUnit(0);
    bool m_isNext = false;
    bool m_isShiftHint = false;
    KeyCapFill m_fill;
};

static_assert(int(KeyCapFormat::Face::letter) == int(KeyCap::Face::Kind::letter)
    && int(KeyCapFormat::Face::arrows) == int(KeyCap::Face::Kind::arrows)
    && int(KeyCapFormat::Face::blank) == int(KeyCap::Face::Kind::blank));

} // namespace lexo
