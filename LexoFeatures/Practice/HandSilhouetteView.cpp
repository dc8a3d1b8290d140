#include "LexoFeatures/Practice/HandSilhouetteView.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/HandSilhouetteGeometry.h"
#include "LexoFeatures/Practice/KeyTargetValue.h"
#include "LexoFeatures/Practice/KeyboardLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace lexo {

namespace {

constexpr double kSilhouetteWidthUnits = 14.5;
constexpr double kSilhouetteShadowAlpha = 0.2;
constexpr double kSilhouetteShadowRadius = 0.32; // units
constexpr double kSilhouetteShadowDrop = 0.16; // units
constexpr double kSilhouetteHighlightAlpha = 0.6;

// One pass of a box blur of `radius` pixels over the alpha of a row or a column.
void silhouetteBoxPass(std::vector<int> &values, int radius)
{
    const int n = int(values.size());
    std::vector<int> sums(size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        sums[size_t(i) + 1] = sums[size_t(i)] + values[size_t(i)];
    const int width = 2 * radius + 1;
    for (int i = 0; i < n; ++i) {
        const int from = std::max(0, i - radius);
        const int to = std::min(n, i + radius + 1);
        values[size_t(i)] = (sums[size_t(to)] - sums[size_t(from)]) / width;
    }
}

// A shadow image: black, with the alpha of `shape` times `alpha`, blurred about like a Gaussian of
// standard deviation `sigma` pixels (three box passes each way). Done on the processor, so it looks
// the same on every scene graph backend.
QImage silhouetteShadow(const QImage &shape, double alpha, double sigma)
{
    const int w = shape.width();
    const int h = shape.height();
    std::vector<int> alphas(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alphas[size_t(y) * size_t(w) + size_t(x)] = int(std::lround(qAlpha(line[x]) * alpha));
    }
    const int radius = std::max(1, int(std::lround(sigma - 0.5)));
    std::vector<int> run;
    for (int pass = 0; pass < 3; ++pass) {
        run.resize(size_t(w));
        for (int y = 0; y < h; ++y) {
            std::copy_n(alphas.begin() + std::ptrdiff_t(y) * w, w, run.begin());
            silhouetteBoxPass(run, radius);
            std::copy(run.begin(), run.end(), alphas.begin() + std::ptrdiff_t(y) * w);
        }
        run.resize(size_t(h));
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                run[size_t(y)] = alphas[size_t(y) * size_t(w) + size_t(x)];
            silhouetteBoxPass(run, radius);
            for (int y = 0; y < h; ++y)
                alphas[size_t(y) * size_t(w) + size_t(x)] = run[size_t(y)];
        }
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alphas[size_t(y) * size_t(w) + size_t(x)]);
    }
    shadow.setDevicePixelRatio(shape.devicePixelRatio());
    return shadow;
}

// The smallest rectangle holding every pixel of `image` that is not fully transparent.
QRect silhouetteCoveredPixels(const QImage &image)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QPainterPath silhouetteFingerPath(const HandSilhouetteGeometry::FingerGeo &finger)
{
    return HandSilhouetteGeometry::smoothClosedPath(
        HandSilhouetteGeometry::fingerOutline(finger.base, finger.tip, finger.baseW, finger.tipW));
}

bool silhouetteTransparent(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y)) + rect.left();
        for (int x = 0; x < rect.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

HandSilhouetteView::HandSilhouetteView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
}

void HandSilhouetteView::setUnit(double unit)
{
    if (m_unit == unit)
        return;
    m_unit = unit;
    m_redrawAll = true;
    updateFrame();
    Q_EMIT unitChanged();
    repaint();
}

void HandSilhouetteView::setNextTarget(const QVariant &target)
{
    const std::optional<KeyTarget> parsed = KeyTargetValue::fromVariant(target);
    m_nextTargetValue = KeyTargetValue::toVariant(parsed);
    if (parsed == m_nextTarget)
        return;
    m_nextTarget = parsed;
    Q_EMIT nextTargetChanged();
    repaint();
}

void HandSilhouetteView::setRestOpacity(double opacity)
{
    if (m_restOpacity == opacity)
        return;
    m_restOpacity = opacity;
    m_redrawAll = true;
    Q_EMIT restOpacityChanged();
    repaint();
}

// Qt Quick paints an item asked to repaint even while it is hidden: a hidden guide (the keyboard
// or the hands switched off) would redraw on every keystroke for nothing.
void HandSilhouetteView::repaint()
{
    m_pictureDirty = true;
    if (isVisible()) {
        update();
        return;
    }
    m_repaintPending = true;
}

void HandSilhouetteView::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemVisibleHasChanged && value.boolValue && m_repaintPending) {
        m_repaintPending = false;
        update();
    }
    if (change == ItemDevicePixelRatioHasChanged)
        repaint();
    QQuickItem::itemChange(change, value);
}

void HandSilhouetteView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        repaint();
}

QSGNode *HandSilhouetteView::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QSGNode *root = oldNode;
    if (!root) {
        // A new scene graph (first frame, or the old one released): nothing of ours is shown. The
        // tiles hang below a transform node: the software scene graph places a node added later
        // by the state it knows of its parent, which it keeps for a transform node, not a plain one.
        root = new QSGTransformNode;
        // Only the software scene graph redraws just what changed; a hardware one draws the whole
        // window each frame, so there the picture is one texture and a keystroke uploads it once.
        m_tiled = window() && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        m_tiles.clear();
        m_shown = QImage();
        m_pictureDirty = true;
    }
    if (!m_pictureDirty)
        return root;
    m_pictureDirty = false;
    const qreal devicePixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
    const QSize pixels(int(std::ceil(width() * devicePixelRatio)), int(std::ceil(height() * devicePixelRatio)));
    std::array<HandShown, 2> shown;
    if (m_unit > 0 && !pixels.isEmpty()) {
        const HandSilhouetteGeometry geometry(m_unit, m_nextTarget);
        for (const bool isRight : { false, true })
            shown[isRight ? 1 : 0] = handShown(geometry, isRight, devicePixelRatio);
    }
    const bool sameFrame = !m_redrawAll && !m_shown.isNull() && m_shown.size() == pixels
        && m_shown.devicePixelRatio() == devicePixelRatio;
    m_redrawAll = false;
    if (!sameFrame) {
        QImage picture;
        if (!pixels.isEmpty()) {
            picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(devicePixelRatio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            paint(&painter);
        }
        replaceAllTiles(root, picture);
    } else {
        // Only a hand that reaches for another key looks different, within what it covered before
        // and what it covers now.
        QRect changed;
        for (size_t hand = 0; hand < shown.size(); ++hand) {
            if (shown[hand] != m_handsShown[hand])
                changed |= shown[hand].pixels | m_handsShown[hand].pixels;
        }
        if (!changed.isEmpty())
            redrawTiles(root, changed);
    }
    m_handsShown = shown;
    return root;
}

HandSilhouetteView::HandShown HandSilhouetteView::handShown(
    const HandSilhouetteGeometry &geometry, bool isRight, qreal devicePixelRatio)
{
    const HandImage &hand = handImage(geometry, isRight, devicePixelRatio);
    HandShown shown { hand.activeKey, QRect(hand.offset, hand.image.size()) };
    const HandSilhouetteGeometry::Highlight lit = geometry.highlight(isRight);
    if (!lit.outline.isEmpty()) {
        QRectF bounds = lit.outline.boundingRect();
        if (lit.discCenter) {
            const double radius = lit.discDiameter / 2;
            bounds |= QRectF(*lit.discCenter - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        }
        // Antialiased edges reach a pixel past the outline.
        shown.pixels |= QRectF(bounds.topLeft() * devicePixelRatio, bounds.size() * devicePixelRatio)
                            .toAlignedRect()
                            .adjusted(-2, -2, 2, 2);
    }
    return shown;
}

QSGTexture *HandSilhouetteView::makeTileTexture(const QImage &picture, const QRect &pixels) const
{
    QImage part = picture.copy(pixels);
    part.setDevicePixelRatio(1);
    return window()->createTextureFromImage(part);
}

QSGImageNode *HandSilhouetteView::makeTile(const QImage &picture, const QRect &pixels) const
{
    const qreal ratio = picture.devicePixelRatio();
    QSGImageNode *tile = window()->createImageNode();
    tile->setOwnsTexture(true);
    tile->setTexture(makeTileTexture(picture, pixels));
    tile->setFiltering(QSGTexture::Linear);
    tile->setRect(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio));
    tile->setSourceRect(QRectF(QPointF(), QSizeF(pixels.size())));
    return tile;
}

void HandSilhouetteView::setTile(QSGNode *root, size_t index, const QRect &pixels)
{
    // The node owns its texture and takes it along when deleted.
    QSGImageNode *&tile = m_tiles[index];
    const bool transparent = silhouetteTransparent(m_shown, pixels);
    if (tile && !transparent) {
        // A tile still shown keeps its node and only takes the new picture: the scene's structure
        // stays as it was, which a renderer would otherwise walk again from the top.
        QSGTexture *old = tile->texture();
        tile->setOwnsTexture(false);
        tile->setTexture(makeTileTexture(m_shown, pixels));
        tile->setOwnsTexture(true);
        delete old;
        return;
    }
    if (tile) {
        root->removeChildNode(tile);
        delete tile;
        tile = nullptr;
    }
    if (transparent)
        return;
    tile = makeTile(m_shown, pixels);
    root->appendChildNode(tile);
}

void HandSilhouetteView::replaceAllTiles(QSGNode *root, const QImage &picture)
{
    for (QSGImageNode *tile : m_tiles) {
        if (tile) {
            root->removeChildNode(tile);
            delete tile;
        }
    }
    m_shown = picture;
    m_tileEdge = m_tiled ? tileSize : std::max({ 1, picture.width(), picture.height() });
    m_tileColumns = (picture.width() + m_tileEdge - 1) / m_tileEdge;
    const int rows = (picture.height() + m_tileEdge - 1) / m_tileEdge;
    m_tiles.assign(size_t(m_tileColumns) * size_t(rows), nullptr);
    for (size_t index = 0; index < m_tiles.size(); ++index)
        setTile(root, index, tileRect(index));
}

QRect HandSilhouetteView::tileRect(size_t index) const
{
    const int column = int(index) % m_tileColumns;
    const int row = int(index) / m_tileColumns;
    return QRect(column * m_tileEdge, row * m_tileEdge, m_tileEdge, m_tileEdge).intersected(m_shown.rect());
}

void HandSilhouetteView::redrawTiles(QSGNode *root, const QRect &changed)
{
    // The whole tiles the change touches, drawn afresh into a patch and compared with what shows.
    const int firstColumn = std::max(0, changed.left() / m_tileEdge);
    const int firstRow = std::max(0, changed.top() / m_tileEdge);
    const int lastColumn = std::min(m_tileColumns - 1, changed.right() / m_tileEdge);
    const int rows = int(m_tiles.size()) / std::max(1, m_tileColumns);
    const int lastRow = std::min(rows - 1, changed.bottom() / m_tileEdge);
    if (firstColumn > lastColumn || firstRow > lastRow)
        return;
    const QRect area = QRect(QPoint(firstColumn * m_tileEdge, firstRow * m_tileEdge),
        QPoint((lastColumn + 1) * m_tileEdge - 1, (lastRow + 1) * m_tileEdge - 1))
                           .intersected(m_shown.rect());
    const qreal ratio = m_shown.devicePixelRatio();
    QImage patch(area.size(), QImage::Format_ARGB32_Premultiplied);
    patch.setDevicePixelRatio(ratio);
    patch.fill(Qt::transparent);
    {
        QPainter painter(&patch);
        painter.translate(-QPointF(area.topLeft()) / ratio);
        paint(&painter);
    }
    const size_t rowBytes = size_t(m_tileEdge) * sizeof(QRgb);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const size_t index = size_t(row) * size_t(m_tileColumns) + size_t(column);
            const QRect pixels = tileRect(index);
            const QPoint from = pixels.topLeft() - area.topLeft();
            bool same = true;
            for (int y = 0; y < pixels.height() && same; ++y) {
                const auto *drawn = reinterpret_cast<const QRgb *>(patch.constScanLine(from.y() + y)) + from.x();
                const auto *shownLine
                    = reinterpret_cast<const QRgb *>(m_shown.constScanLine(pixels.top() + y)) + pixels.left();
                same = std::memcmp(drawn, shownLine, std::min(rowBytes, size_t(pixels.width()) * sizeof(QRgb))) == 0;
            }
            if (same)
                continue;
            for (int y = 0; y < pixels.height(); ++y) {
                const auto *drawn = reinterpret_cast<const QRgb *>(patch.constScanLine(from.y() + y)) + from.x();
                auto *shownLine = reinterpret_cast<QRgb *>(m_shown.scanLine(pixels.top() + y)) + pixels.left();
                std::memcpy(shownLine, drawn, size_t(pixels.width()) * sizeof(QRgb));
            }
            setTile(root, index, pixels);
        }
    }
}

void HandSilhouetteView::updateFrame()
{
    setImplicitWidth(kSilhouetteWidthUnits * m_unit);
    setImplicitHeight(double(KeyboardLayout::rows().size()) * m_unit);
}

const HandSilhouetteView::HandImage &HandSilhouetteView::handImage(
    const HandSilhouetteGeometry &geometry, bool isRight, qreal devicePixelRatio)
{
    // The silhouette changes only with the key this hand reaches for.
    const std::optional<Finger> active = geometry.activeFinger(isRight);
    const QString activeKey = active                    ? geometry.fingerKeys().value(*active)
        : geometry.fingerKeys().contains(Finger::thumb) ? FingerInfo::homeKeyID(Finger::thumb)
                                                        : QString();
    HandCache &cache = m_hands[isRight ? 1 : 0];
    if (cache.unit != m_unit || cache.devicePixelRatio != devicePixelRatio || cache.restOpacity != m_restOpacity)
        cache = HandCache { m_unit, devicePixelRatio, m_restOpacity, {} };
    for (qsizetype i = 0; i < cache.images.size(); ++i) {
        if (cache.images[i].activeKey == activeKey) {
            cache.images.move(i, 0);
            return cache.images.front();
        }
    }

    const double u = m_unit;
    const QSizeF frame(kSilhouetteWidthUnits * u, double(KeyboardLayout::rows().size()) * u);
    const QSize pixels(
        int(std::ceil(frame.width() * devicePixelRatio)), int(std::ceil(frame.height() * devicePixelRatio)));

    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(devicePixelRatio);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const HandSilhouetteGeometry::FingerGeo thumb = geometry.thumbGeometry(isRight);
        // Painted one over another, the three parts make one shape.
        painter.drawPath(
            HandSilhouetteGeometry::smoothClosedPath(geometry.handOutline(geometry.fingerGeometries(isRight))));
        painter.drawEllipse(thumb.base, 0.5 * u, 0.5 * u);
        painter.drawPath(silhouetteFingerPath(thumb));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(0, 0, 0, frame.height());
        gradient.setColorAt(0, LexoColor::outlineVariant());
        gradient.setColorAt(1, LexoColor::onSurfaceVariant());
        painter.fillRect(QRectF(QPointF(), frame), gradient);
    }

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (m_restOpacity > 0) {
        QPainter painter(&image);
        painter.setOpacity(m_restOpacity);
        painter.drawImage(QPointF(0, kSilhouetteShadowDrop * u),
            silhouetteShadow(shape, kSilhouetteShadowAlpha, kSilhouetteShadowRadius * u * devicePixelRatio));
        painter.drawImage(QPointF(), shape);
    }
    const QRect covered = silhouetteCoveredPixels(image);
    if (cache.images.size() >= handCacheSize)
        cache.images.removeLast();
    cache.images.prepend(
        HandImage { activeKey, covered.isEmpty() ? QImage() : image.copy(covered), covered.topLeft() });
    return cache.images.front();
}

void HandSilhouetteView::paint(QPainter *painter)
{
    if (m_unit <= 0)
        return;
    const qreal devicePixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
    const HandSilhouetteGeometry geometry(m_unit, m_nextTarget);
    painter->setRenderHint(QPainter::Antialiasing);
    for (const bool isRight : { false, true }) {
        const HandImage &hand = handImage(geometry, isRight, devicePixelRatio);
        if (!hand.image.isNull())
            painter->drawImage(QPointF(hand.offset) / devicePixelRatio, hand.image);
        const HandSilhouetteGeometry::Highlight lit = geometry.highlight(isRight);
        if (lit.outline.isEmpty())
            continue;
        QColor fill = LexoColor::primary();
        fill.setAlphaF(float(kSilhouetteHighlightAlpha));
        painter->fillPath(lit.outline, fill);
        if (lit.discCenter) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(LexoColor::primary());
            painter->drawEllipse(*lit.discCenter, lit.discDiameter / 2, lit.discDiameter / 2);
        }
    }
}

} // namespace lexo
