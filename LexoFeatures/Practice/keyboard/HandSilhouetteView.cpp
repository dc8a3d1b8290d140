#include "LexoFeatures/Practice/keyboard/HandSilhouetteView.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/keyboard/HandSilhouetteGeometry.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"
#include "LexoFeatures/Practice/keyboard/SilhouetteShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRectangleNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace lexo {

namespace {

constexpr double kSilhouetteWidthUnits = 14.5;
constexpr double kSilhouetteShadowAlpha = 0.2;
constexpr double kSilhouetteShadowRadius = 0.32; // units
constexpr double kSilhouetteShadowDrop = 0.16; // units
constexpr double kSilhouetteHighlightAlpha = 0.6;

QPainterPath silhouetteFingerPath(const HandSilhouetteGeometry::FingerGeo &finger)
{
    return HandSilhouetteGeometry::smoothClosedPath(
        HandSilhouetteGeometry::fingerOutline(finger.base, finger.tip, finger.baseW, finger.tipW));
}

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
    // A clear rectangle across the view over both hands, marked changed whenever a hand is; on the
    // software scene graph only, which redraws what changed by rectangles. See `updateRepaintBand`.
    QSGRectangleNode *band = nullptr;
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
    updateFrame();
    Q_EMIT unitChanged();
    repaint();
}

void HandSilhouetteView::setNextTarget(const KeyTarget &target)
{
    std::optional<KeyTarget> next = target.ifAny();
    if (next == m_nextTarget)
        return;
    m_nextTarget = std::move(next);
    Q_EMIT nextTargetChanged();
    repaint();
}

void HandSilhouetteView::setRestOpacity(double opacity)
{
    if (m_restOpacity == opacity)
        return;
    m_restOpacity = opacity;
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
        root = new HandPosesNode;
        m_pictureDirty = true;
    }
    if (!m_pictureDirty)
        return root;
    m_pictureDirty = false;
    const qreal devicePixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
    std::optional<HandSilhouetteGeometry> geometry;
    if (m_unit > 0 && width() > 0 && height() > 0)
        geometry.emplace(m_unit, m_nextTarget);
    updatePoses(root, geometry ? &*geometry : nullptr, devicePixelRatio);
    pictureShown();
    return root;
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
    QList<QRectF> shownAreas;
    bool changed = false;
    for (const bool isRight : { false, true }) {
        HandPosesNode::Hand &hand = poses->hands[isRight ? 1 : 0];
        const HandImage *image = geometry ? &handImage(*geometry, isRight, devicePixelRatio) : nullptr;
        if (!image || image->image.isNull()) {
            changed = changed || hand.node;
            poses->hideHand(hand);
            continue;
        }
        const QSGTexture *shownTexture = hand.node ? hand.node->texture() : nullptr;
        const QRectF shownRect = hand.node ? hand.node->rect() : QRectF();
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
        const bool added = !hand.node;
        if (added) {
            hand.node = window()->createImageNode();
            hand.node->setOwnsTexture(false);
            // The picture has the device pixels it covers, so nothing is filtered; the keyboard may
            // sit at a fraction of a pixel, where a smooth texture would be resampled. Qt's raster
            // engine blends a texture without smoothing directly, at the nearest whole pixel, and a
            // smooth one through span fills spread over worker threads, every key.
            hand.node->setFiltering(QSGTexture::Nearest);
        }
        const QSize size = image->image.size();
        hand.node->setTexture(hand.poses.front().texture);
        hand.node->setRect(QRectF(QPointF(image->offset) / devicePixelRatio, QSizeF(size) / devicePixelRatio));
        hand.node->setSourceRect(QRectF(QPointF(), QSizeF(size)));
        // Added once it shows its texture: the software scene graph reads the texture of a node as
        // it is added. The left hand under the right, as the picture draws them.
        if (added) {
            if (isRight)
                poses->appendChildNode(hand.node);
            else
                poses->prependChildNode(hand.node);
        }
        changed = changed || hand.node->texture() != shownTexture || hand.node->rect() != shownRect;
        shownAreas.append(hand.node->rect());
    }
    if (changed)
        updateRepaintBand(poses, shownAreas);
}

// The software scene graph redraws what changed as a region, and every layer under and over it
// (backdrop, key shadows, bodies, legends) with that region as its clip. Beside the full-width
// band of a row whose lit key changed, the hands' own rectangles make the region ragged, and a
// ragged clip takes Qt's raster engine off its direct image paths onto span fills, which it spreads
// over worker threads: waking them costs more than the pixels. A clear band as wide as the keyboard
// over both hands, changed with them, merges with the rows' bands into one rectangle.
void HandSilhouetteView::updateRepaintBand(QSGNode *root, const QList<QRectF> &handAreas)
{
    if (!window() || window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return;
    auto *poses = static_cast<HandPosesNode *>(root);
    if (!poses->band) {
        poses->band = window()->createRectangleNode();
        poses->band->setColor(Qt::transparent);
        poses->prependChildNode(poses->band);
    }
    poses->band->setRect(HandSilhouetteGeometry::repaintBand(handAreas, width()));
    // Changed even where it stays put: the renderer then redraws its old and new place.
    poses->band->markDirty(QSGNode::DirtyMaterial);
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
        const SilhouetteShadow::Picture shadow
            = SilhouetteShadow::of(shape, kSilhouetteShadowAlpha, kSilhouetteShadowRadius * u * devicePixelRatio);
        painter.drawImage(QPointF(shadow.at) / devicePixelRatio + QPointF(0, kSilhouetteShadowDrop * u), shadow.image);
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
    const QRect covered = SilhouetteShadow::coveredPixels(image);
    if (cache.images.size() >= handCacheSize)
        cache.images.removeLast();
    cache.images.prepend(
        HandImage { activeKey, covered.isEmpty() ? QImage() : image.copy(covered), covered.topLeft() });
    return cache.images.front();
}

} // namespace lexo
