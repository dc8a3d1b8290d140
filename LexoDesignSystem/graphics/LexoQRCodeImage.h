#pragma once

#include <QImage>
#include <QQuickItem>
#include <QString>

namespace lexo {

// Shows the QR code of `content`, rendered `pixelWidth` pixels wide or more, stretched over the item
// without interpolation so every module stays a crisp square. `hasImage` is false while the encoder
// refuses the content; the QML card then shows its placeholder.
class LexoQRCodeImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(int pixelWidth READ pixelWidth WRITE setPixelWidth NOTIFY pixelWidthChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)

public:
    explicit LexoQRCodeImage(QQuickItem *parent = nullptr);

    [[nodiscard]] QString content() const { return m_content; }
    void setContent(const QString &content);
    [[nodiscard]] int pixelWidth() const { return m_pixelWidth; }
    void setPixelWidth(int pixelWidth);
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }

Q_SIGNALS:
    void contentChanged();
    void pixelWidthChanged();
    void hasImageChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void render();

    QString m_content;
    int m_pixelWidth = 0;
    QImage m_image;
    bool m_textureDirty = true;
};

} // namespace lexo
