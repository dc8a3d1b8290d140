#pragma once

#include <QImage>
#include <QQuickItem>
#include <QString>

namespace lexo {

// Draws a catalogue avatar cut to a circle as large as the item's smaller side, and tells the QML
// avatar what to draw instead when there is none: the name's initial, or nothing (the person icon).
class LexoAvatarImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString avatarID READ avatarID WRITE setAvatarID NOTIFY avatarIDChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY textChanged)
    Q_PROPERTY(qreal initialPixelSize READ initialPixelSize NOTIFY widthChanged)
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY widthChanged)

public:
    explicit LexoAvatarImage(QQuickItem *parent = nullptr);

    [[nodiscard]] QString avatarID() const { return m_avatarID; }
    void setAvatarID(const QString &avatarID);
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] QString initial() const;
    [[nodiscard]] qreal initialPixelSize() const;
    [[nodiscard]] qreal iconSize() const;

Q_SIGNALS:
    void avatarIDChanged();
    void textChanged();
    void hasImageChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QString m_avatarID;
    QString m_text;
    QImage m_image;
    QImage m_round;
    bool m_roundDirty = true;
};

} // namespace lexo
