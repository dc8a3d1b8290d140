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

// A tile keeps this many textures of the pictures it showed, the one shown first.
constexpr size_t kSilhouetteKeptPerTile = 4;

// The guide as square tiles of `edge` device pixels, row by row (none where a tile is transparent),
// and the picture they show. Each tile keeps the textures of the last pictures it showed, so a
// tile looking again as it did takes its texture again; the node owns them, and the scene graph
// deletes it (and so them) with the item's node.
class HandTilesNode final : public QSGTransformNode {
public:
    struct Kept {
        QImage pixels;
        QSGTexture *texture = nullptr;
    };
    struct Tile {
        QSGImageNode *node = nullptr;
        // The most recently shown first.
        std::vector<Kept> kept;
    };

    HandTilesNode() = default;
    HandTilesNode(const HandTilesNode &) = delete;
    HandTilesNode &operator=(const HandTilesNode &) = delete;
    ~HandTilesNode() override { clear(); }

    // Shows `picture` from now on, every tile and texture made anew.
    void reset(const QImage &picture, int tileEdge)
    {
        clear();
        shown = picture;
        edge = tileEdge;
        columns = (picture.width() + edge - 1) / edge;
        const int rows = (picture.height() + edge - 1) / edge;
        tiles.resize(size_t(columns) * size_t(rows));
    }

    [[nodiscard]] int rows() const { return columns > 0 ? int(tiles.size()) / columns : 0; }

    // The device pixels of the tile at `index`.
    [[nodiscard]] QRect tileRect(size_t index) const
    {
        const int column = int(index) % columns;
        const int row = int(index) / columns;
        return QRect(column * edge, row * edge, edge, edge).intersected(shown.rect());
    }

    // Shows the tile at `index` as `shown` has it: no node where it is transparent, else the
    // texture it kept of these pixels or a new one.
    void showTile(QQuickWindow *window, size_t index)
    {
        Tile &tile = tiles[index];
        const QRect pixels = tileRect(index);
        if (silhouetteTransparent(shown, pixels)) {
            if (tile.node) {
                removeChildNode(tile.node);
                delete tile.node;
                tile.node = nullptr;
            }
            return;
        }
        QImage part = shown.copy(pixels);
        part.setDevicePixelRatio(1);
        const auto kept
            = std::find_if(tile.kept.begin(), tile.kept.end(), [&part](const Kept &k) { return k.pixels == part; });
        if (kept != tile.kept.end()) {
            std::rotate(tile.kept.begin(), kept, kept + 1);
        } else {
            // The oldest goes, never the one shown until now (the first).
            if (tile.kept.size() >= kSilhouetteKeptPerTile) {
                delete tile.kept.back().texture;
                tile.kept.pop_back();
            }
            QSGTexture *texture = window->createTextureFromImage(part);
            tile.kept.insert(tile.kept.begin(), Kept { std::move(part), texture });
        }
        QSGTexture *texture = tile.kept.front().texture;
        if (tile.node) {
            // A tile still shown keeps its node and only takes the new picture: the scene's
            // structure stays as it was, which a renderer would otherwise walk again from the top.
            if (tile.node->texture() != texture)
                tile.node->setTexture(texture);
            return;
        }
        const qreal ratio = shown.devicePixelRatio();
        tile.node = window->createImageNode();
        tile.node->setOwnsTexture(false);
        tile.node->setTexture(texture);
        tile.node->setFiltering(QSGTexture::Linear);
        tile.node->setRect(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio));
        tile.node->setSourceRect(QRectF(QPointF(), QSizeF(pixels.size())));
        appendChildNode(tile.node);
    }

    QImage shown;
    int edge = 1;
    int columns = 0;
    std::vector<Tile> tiles;

private:
    void clear()
    {
        for (Tile &tile : tiles) {
            if (tile.node) {
                removeChildNode(tile.node);
                delete tile.node;
            }
            for (const Kept &kept : tile.kept)
                delete kept.texture;
        }
        tiles.clear();
    }
};

// Each hand as one node, and the textures of the poses each showed by the key it reached for (the
// one shown first), for one unit, device pixel ratio and opacity. The node owns the textures.
class HandPosesNode final : public QSGTransformNode {
public:
    struct Pose {
        QString activeKey;
        QSGTexture *texture = nullptr;
    };
    struct Hand {
        QSGImageNode *node = nullptr;
        std::vector<Pose> poses;
    };

    HandPosesNode() = default;
    HandPosesNode(const HandPosesNode &) = delete;
    HandPosesNode &operator=(const HandPosesNode &) = delete;
    ~HandPosesNode() override { clear(); }

    void clear()
    {
        for (Hand &hand : hands) {
            hideHand(hand);
            for (const Pose &pose : hand.poses)
                delete pose.texture;
            hand.poses.clear();
        }
    }

    void hideHand(Hand &hand)
    {
        if (!hand.node)
            return;
        removeChildNode(hand.node);
        delete hand.node;
        hand.node = nullptr;
    }

    std::array<Hand, 2> hands;
    double unit = 0;
    qreal devicePixelRatio = 0;
    double restOpacity = -1;
};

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
        // nodes hang below a transform node: the software scene graph places a node added later
        // by the state it knows of its parent, which it keeps for a transform node, not a plain one.
        // Only the software scene graph redraws just what changed; a hardware one draws the whole
        // window each frame, so there each hand is one node.
        const bool tiled = window() && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        root = tiled ? static_cast<QSGNode *>(new HandTilesNode) : new HandPosesNode;
        m_pictureDirty = true;
    }
    if (!m_pictureDirty)
        return root;
    m_pictureDirty = false;
    const qreal devicePixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
    std::optional<HandSilhouetteGeometry> geometry;
    if (m_unit > 0 && width() > 0 && height() > 0)
        geometry.emplace(m_unit, m_nextTarget);
    if (dynamic_cast<HandTilesNode *>(root)) {
        std::array<HandShown, 2> shown;
        if (geometry) {
            for (const bool isRight : { false, true }) {
                const HandImage &hand = handImage(*geometry, isRight, devicePixelRatio);
                shown[isRight ? 1 : 0] = HandShown { hand.activeKey, QRect(hand.offset, hand.image.size()) };
            }
        }
        updateTiles(root, shown, devicePixelRatio);
        m_handsShown = shown;
    } else {
        updatePoses(root, geometry ? &*geometry : nullptr, devicePixelRatio);
    }
    m_redrawAll = false;
    pictureShown();
    return root;
}

void HandSilhouetteView::updateTiles(QSGNode *root, const std::array<HandShown, 2> &shown, qreal devicePixelRatio)
{
    auto *tiles = static_cast<HandTilesNode *>(root);
    const QSize pixels(int(std::ceil(width() * devicePixelRatio)), int(std::ceil(height() * devicePixelRatio)));
    const bool sameFrame = !m_redrawAll && !tiles->shown.isNull() && tiles->shown.size() == pixels
        && tiles->shown.devicePixelRatio() == devicePixelRatio;
    if (!sameFrame) {
        QImage picture;
        if (!pixels.isEmpty()) {
            picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(devicePixelRatio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            paint(&painter);
        }
        tiles->reset(picture, tileSize);
        for (size_t index = 0; index < tiles->tiles.size(); ++index)
            tiles->showTile(window(), index);
        return;
    }
    // Only a hand that reaches for another key looks different, within what it covered before and
    // what it covers now.
    QRect changed;
    for (size_t hand = 0; hand < shown.size(); ++hand) {
        if (shown[hand] != m_handsShown[hand])
            changed |= shown[hand].pixels | m_handsShown[hand].pixels;
    }
    if (changed.isEmpty())
        return;
    // The whole tiles the change touches, drawn afresh into a patch and compared with what shows.
    const int edge = tiles->edge;
    const int firstColumn = std::max(0, changed.left() / edge);
    const int firstRow = std::max(0, changed.top() / edge);
    const int lastColumn = std::min(tiles->columns - 1, changed.right() / edge);
    const int lastRow = std::min(tiles->rows() - 1, changed.bottom() / edge);
    if (firstColumn > lastColumn || firstRow > lastRow)
        return;
    const QRect area = QRect(
        QPoint(firstColumn * edge, firstRow * edge), QPoint((lastColumn + 1) * edge - 1, (lastRow + 1) * edge - 1))
                           .intersected(tiles->shown.rect());
    QImage patch(area.size(), QImage::Format_ARGB32_Premultiplied);
    patch.setDevicePixelRatio(devicePixelRatio);
    patch.fill(Qt::transparent);
    {
        QPainter painter(&patch);
        painter.translate(-QPointF(area.topLeft()) / devicePixelRatio);
        paint(&painter);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const size_t index = size_t(row) * size_t(tiles->columns) + size_t(column);
            const QRect pixels = tiles->tileRect(index);
            const QPoint from = pixels.topLeft() - area.topLeft();
            const size_t rowBytes = size_t(pixels.width()) * sizeof(QRgb);
            bool same = true;
            for (int y = 0; y < pixels.height() && same; ++y) {
                const auto *drawn = reinterpret_cast<const QRgb *>(patch.constScanLine(from.y() + y)) + from.x();
                const auto *shownLine
                    = reinterpret_cast<const QRgb *>(tiles->shown.constScanLine(pixels.top() + y)) + pixels.left();
                same = std::memcmp(drawn, shownLine, rowBytes) == 0;
            }
            if (same)
                continue;
            for (int y = 0; y < pixels.height(); ++y) {
                const auto *drawn = reinterpret_cast<const QRgb *>(patch.constScanLine(from.y() + y)) + from.x();
                auto *shownLine = reinterpret_cast<QRgb *>(tiles->shown.scanLine(pixels.top() + y)) + pixels.left();
                std::memcpy(shownLine, drawn, rowBytes);
            }
            tiles->showTile(window(), index);
        }
    }
}

void HandSilhouetteView::updatePoses(QSGNode *root, const HandSilhouetteGeometry *geometry, qreal devicePixelRatio)
{
    auto *poses = static_cast<HandPosesNode *>(root);
    if (poses->unit != m_unit || poses->devicePixelRatio != devicePixelRatio || poses->restOpacity != m_restOpacity) {
        poses->clear();
        poses->unit = m_unit;
        poses->devicePixelRatio = devicePixelRatio;
        poses->restOpacity = m_restOpacity;
    }
    for (const bool isRight : { false, true }) {
        HandPosesNode::Hand &hand = poses->hands[isRight ? 1 : 0];
        const HandImage *image = geometry ? &handImage(*geometry, isRight, devicePixelRatio) : nullptr;
        if (!image || image->image.isNull()) {
            poses->hideHand(hand);
            continue;
        }
        const auto pose = std::find_if(hand.poses.begin(), hand.poses.end(),
            [image](const HandPosesNode::Pose &p) { return p.activeKey == image->activeKey; });
        if (pose != hand.poses.end()) {
            std::rotate(hand.poses.begin(), pose, pose + 1);
        } else {
            if (hand.poses.size() >= size_t(handCacheSize)) {
                // The oldest goes; the one shown is never it, for it was just put first.
                if (hand.node && hand.node->texture() == hand.poses.back().texture)
                    poses->hideHand(hand);
                delete hand.poses.back().texture;
                hand.poses.pop_back();
            }
            QImage picture = image->image;
            picture.setDevicePixelRatio(1);
            hand.poses.insert(hand.poses.begin(),
                HandPosesNode::Pose { image->activeKey, window()->createTextureFromImage(picture) });
        }
        if (!hand.node) {
            hand.node = window()->createImageNode();
            hand.node->setOwnsTexture(false);
            hand.node->setFiltering(QSGTexture::Linear);
            // The left hand under the right, as the picture draws them.
            if (isRight)
                poses->appendChildNode(hand.node);
            else
                poses->prependChildNode(hand.node);
        }
        const QSize size = image->image.size();
        hand.node->setTexture(hand.poses.front().texture);
        hand.node->setRect(QRectF(QPointF(image->offset) / devicePixelRatio, QSizeF(size) / devicePixelRatio));
        hand.node->setSourceRect(QRectF(QPointF(), QSizeF(size)));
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
    // The lit finger in full over the silhouette at its opacity.
    const HandSilhouetteGeometry::Highlight lit = geometry.highlight(isRight);
    if (!lit.outline.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = LexoColor::primary();
        fill.setAlphaF(float(kSilhouetteHighlightAlpha));
        painter.fillPath(lit.outline, fill);
        if (lit.discCenter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(LexoColor::primary());
            painter.drawEllipse(*lit.discCenter, lit.discDiameter / 2, lit.discDiameter / 2);
        }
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
    for (const bool isRight : { false, true }) {
        const HandImage &hand = handImage(geometry, isRight, devicePixelRatio);
        if (!hand.image.isNull())
            painter->drawImage(QPointF(hand.offset) / devicePixelRatio, hand.image);
    }
}

} // namespace lexo
