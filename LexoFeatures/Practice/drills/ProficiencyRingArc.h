#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The track and the progress arc of a proficiency ring: a full circle 1.5 points wide in the outline
// colour, and over it, from twelve o'clock clockwise, the share `progress` (kept within 0 … 1) in the
// accent colour with round caps. Painted rather than built from shapes, so that rings in clipped,
// scrolling lists leave nothing behind on the software scene graph. Its hit shape is the circle.
class ProficiencyRingArc : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)

public:
    explicit ProficiencyRingArc(QQuickItem *parent = nullptr);

    [[nodiscard]] double progress() const { return m_progress; }
    void setProgress(double progress);

    // A progress value within 0 … 1 (anything not a number counts as 0).
    [[nodiscard]] static double clampedProgress(double progress);

    void paint(QPainter *painter) override;
    [[nodiscard]] bool contains(const QPointF &point) const override;

Q_SIGNALS:
    void progressChanged();

private:
    double m_progress = 0;
};

} // namespace lexo
