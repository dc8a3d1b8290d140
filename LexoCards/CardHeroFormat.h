#pragma once

#include "LexoCards/QmlBuildGate.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What a headword view draws: the style picked by the text's length and the headword as escaped rich
// text, its words coloured by stress when a stress list is given.
class CardHeroFormat : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    // A list of {word, stressed}; undefined, null or empty: the text is drawn as it is.
    Q_PROPERTY(QVariant stress READ stress WRITE setStress NOTIFY inputChanged)
    Q_PROPERTY(QColor strongColor READ strongColor WRITE setStrongColor NOTIFY inputChanged)
    Q_PROPERTY(QColor softColor READ softColor WRITE setSoftColor NOTIFY inputChanged)
    Q_PROPERTY(QString styleName READ styleName NOTIFY outputChanged)
    Q_PROPERTY(int fontSize READ fontSize NOTIFY outputChanged)
    Q_PROPERTY(int lineHeight READ lineHeight NOTIFY outputChanged)
    // How far the headword's text item pulls its content up to stay lineHeight tall a line.
    Q_PROPERTY(int overhang READ overhang NOTIFY outputChanged)
    Q_PROPERTY(qreal tracking READ tracking NOTIFY outputChanged)
    Q_PROPERTY(bool stressed READ stressed NOTIFY outputChanged)
    Q_PROPERTY(QString html READ html NOTIFY outputChanged)

public:
    explicit CardHeroFormat(QObject *parent = nullptr);

    // How far a headword of `text` is pulled up in its text item, as `overhang` says.
    [[nodiscard]] static int overhangOf(const QString &text);

    // Created by QML, the inputs set while the object is built are taken in once, when it is complete.
    void classBegin() override;
    void componentComplete() override;

    [[nodiscard]] const QString &text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] const QVariant &stress() const { return m_stress; }
    void setStress(const QVariant &stress);
    [[nodiscard]] const QColor &strongColor() const { return m_strongColor; }
    void setStrongColor(const QColor &color);
    [[nodiscard]] const QColor &softColor() const { return m_softColor; }
    void setSoftColor(const QColor &color);

    [[nodiscard]] QString styleName() const;
    [[nodiscard]] int fontSize() const;
    [[nodiscard]] int lineHeight() const;
    [[nodiscard]] int overhang() const;
    [[nodiscard]] qreal tracking() const;
    [[nodiscard]] bool stressed() const;
    [[nodiscard]] QString html() const;

Q_SIGNALS:
    void inputChanged();
    void outputChanged();

private:
    // Emits inputChanged, or only notes the change while QML builds the object.
    void noteInputChange();

    QString m_text;
    QVariant m_stress;
    QColor m_strongColor { QStringLiteral("#3D3428") };
    QColor m_softColor { QStringLiteral("#635A4A") };
    QmlBuildGate m_gate;
};

} // namespace lexo
