/*
 * Works out where each text of a key's legend goes, in which font and colour, and paints the
 * result. A static layout step turns a key, its frame and the metrics into a list of text pieces
 * and an optional dot, touching no item state. Both the painting and the text query run that same
 * step, so what is reported matches what is drawn. The base class decides when a key is painted
 * and keeps the picture under the look named here.
 */
#include "LexoFeatures/Practice/keyboard/KeyLegendLayer.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Practice/keyboard/KeyCapFormat.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

// The colours and weight a key's legend takes, lit as the next key or not.
struct KeyLegendInk {
    QColor primary;
    QColor secondary;
    QFont::Weight marked = QFont::Normal;

    // As the next key, both inks become the same colour, so only the weight still sets the marked
    // legend apart from the others.
    static KeyLegendInk of(bool isNext)
    {
        return isNext ? KeyLegendInk { LexoColor::onPrimary(), LexoColor::onPrimary(), QFont::DemiBold }
                      : KeyLegendInk { LexoColor::onSurface(), LexoColor::onSurfaceVariant(), QFont::Normal };
    }
};

QFont keyLegendFont(double size, QFont::Weight weight)
{
    QFont font;
    // Pixel sizes are whole and must be above zero, so the size is rounded and held at 1 or more:
    // 11.5 becomes 12.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    return font;
}

double keyLegendAdvance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The height a text item takes for `text` on one line: that of the line laid out, with the
// fallback faces its characters take (a Han face is taller than the Latin one).
double keyLegendLineHeight(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The font's own height stands in if the layout yields no line.
    return line.isValid() ? line.height() : QFontMetricsF(font).height();
}

// The font of `size` shrunk, by whole pixels down to half its size at most, until `text` fits `width`.
QFont keyLegendFitted(double size, QFont::Weight weight, const QString &text, double width)
{
    QFont font = keyLegendFont(size, weight);
    const int least = std::max(1, int(std::lround(size / 2)));
    // At size 11.5 the search starts at 12 pixels and stops at 6 (5.75 rounded). A text still too
    // wide there is returned at that size and overflows, so callers can't take a fit for granted.
    for (int pixels = font.pixelSize(); pixels > least && keyLegendAdvance(font, text) > width; --pixels)
        font.setPixelSize(pixels - 1);
    return font;
}

KeyLegendLayer::Piece keyLegendPiece(
    const QString &text, const QRectF &box, Qt::Alignment alignment, const QFont &font, const QColor &color)
{
    // The transform starts as the identity; only the column layout replaces it. The advance is
    // measured with the final font, so a caller has to shrink the font before making the piece.
    return { text, box, alignment, font, color, QTransform(), keyLegendAdvance(font, text) };
}

// A stacked line: the Chinese text at the left edge and the English at the right, or the one
// present centred across the line.
void keyLegendStackedLine(QList<KeyLegendLayer::Piece> &pieces, const QString &cn, const QString &en,
    bool englishIsBase, const QRectF &line, const KeyCapMetrics &metrics, const KeyLegendInk &ink)
{
    const bool both = !cn.isEmpty() && !en.isEmpty();
    const QFont englishFont = keyLegendFont(metrics.legendSize, englishIsBase ? ink.marked : QFont::Normal);
    const QColor englishColor = englishIsBase ? ink.primary : ink.secondary;
    const double englishWidth = both ? keyLegendAdvance(englishFont, en) : line.width();
    if (!en.isEmpty()) {
        pieces.append(keyLegendPiece(en, QRectF(line.right() - englishWidth, line.top(), englishWidth, line.height()),
            (both ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter, englishFont, englishColor));
    }
    if (!cn.isEmpty()) {
        // English wider than the line would make the remainder negative, so it stops at zero; the
        // Chinese font then falls to its least size.
        const double width = both ? std::max(0.0, line.width() - metrics.legendMinGap - englishWidth) : line.width();
        pieces.append(keyLegendPiece(cn, QRectF(line.left(), line.top(), width, line.height()),
            (both ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter,
            keyLegendFitted(metrics.legendSize, QFont::Normal, cn, width), ink.secondary));
    }
}

// Columns side by side, each the shifted legend over the unshifted one, the pair placed by the
// arrangement and shrunk to fit the area, to half its size at most.
void keyLegendColumns(QList<KeyLegendLayer::Piece> &pieces, const KeyCap &cap, const QRectF &area,
    const KeyCapMetrics &metrics, const KeyLegendInk &ink)
{
    const KeyCap::Legend &legend = cap.face.legend;
    const KeyCap::LegendArrangement arrangement = cap.legendArrangement();
    const bool leading = arrangement == KeyCap::LegendArrangement::pairLeading;
    const bool trailing = arrangement == KeyCap::LegendArrangement::pairTrailing;
    // The order of the columns, left to right. English stands on the outer side of the pair: first
    // when the pair hugs the left edge, last when it hugs the right one. Any other paired
    // arrangement has Chinese first too.
    QList<bool> english;
    if (arrangement == KeyCap::LegendArrangement::englishOnly)
        english = { true };
    else if (leading)
        english = { true, false };
    else
        english = { false, true };

    struct Slot {
        QString text;
        QFont font;
        QColor color;
        double width = 0;
    };
    struct Column {
        Slot upper;
        Slot lower;
        double width = 0;
    };
    QList<Column> columns;
    double rowWidth = 0;
    for (const bool isEnglish : english) {
        // An unset text and an empty one are treated alike: both give an empty slot with the
        // placeholder width.
        const auto slot = [&](const std::optional<QString> &text, bool isBase) {
            Slot made { text.value_or(QString()),
                keyLegendFont(metrics.legendSize, isBase ? ink.marked : QFont::Normal),
                isBase ? ink.primary : ink.secondary, 0 };
            // An absent legend keeps a thin placeholder.
            made.width = made.text.isEmpty() ? 0.5 : keyLegendAdvance(made.font, made.text);
            return made;
        };
        // Only the lower slot of the English column counts as the base legend, the one that takes
        // the primary colour and the marked weight. The lower Chinese slot stays secondary.
        Column column { slot(isEnglish ? legend.shiftEN : legend.shiftCN, false),
            slot(isEnglish ? legend.baseEN : legend.baseCN, isEnglish), 0 };
        column.width = std::max(column.upper.width, column.lower.width);
        // The spacing goes between columns, so the first one adds none: columns of 12 and 10 with
        // spacing 8 make a row of 30.
        rowWidth += (columns.isEmpty() ? 0 : metrics.legendPairSpacing) + column.width;
        columns.append(column);
    }
    const double rowHeight = 2 * metrics.legendLineHeight + metrics.legendSlotSpacing;
    // The position uses the unshrunken width, so a pair too wide for the area sticks out of it
    // until the transform below is applied.
    const double left = leading ? area.left() : trailing ? area.right() - rowWidth : area.center().x() - rowWidth / 2;
    const double top = area.center().y() - rowHeight / 2;
    // A row 40 wide in an area of 30 is scaled to 0.75. The upper bound keeps a narrow row from
    // being enlarged, and the lower one lets a very wide row overflow rather than become
    // unreadable.
    const double scale = rowWidth > 0 ? std::clamp(area.width() / rowWidth, 0.5, 1.0) : 1.0;
    // The point the scaling leaves in place: the edge the pair keeps to, or its middle. Scaling
    // about another point would pull the pair away from that edge.
    const double originX = leading ? left : trailing ? left + rowWidth : left + rowWidth / 2;
    QTransform transform;
    // These calls apply to a point in reverse order: the origin moves to zero, the scale acts, and
    // the origin moves back.
    transform.translate(originX, top + rowHeight / 2);
    transform.scale(scale, scale);
    transform.translate(-originX, -(top + rowHeight / 2));
    double x = left;
    for (const Column &column : columns) {
        double y = top;
        for (const Slot *slot : { &column.upper, &column.lower }) {
            // An empty slot adds no piece, yet `y` still advances below, so the other legend keeps
            // its own line.
            if (!slot->text.isEmpty()) {
                // The box is exactly as wide as the text and is itself centred in the column, so
                // left alignment within it is enough.
                KeyLegendLayer::Piece piece = keyLegendPiece(slot->text,
                    QRectF(x + (column.width - slot->width) / 2, y, slot->width, metrics.legendLineHeight),
                    Qt::AlignLeft | Qt::AlignVCenter, slot->font, slot->color);
                piece.transform = transform;
                pieces.append(piece);
            }
            y += metrics.legendLineHeight + metrics.legendSlotSpacing;
        }
        x += column.width + metrics.legendPairSpacing;
    }
}

} // namespace

KeyLegendLayer::KeyLegendLayer(QQuickItem *parent)
    : KeyRowLayer(parent)
{
}

// Boxes come out in the coordinates of `frame`. The texts are in unscaled points, with the
// shrinking of a column pair left to the piece's transform.
KeyLegendLayer::Legend KeyLegendLayer::layout(
    const KeyCap &cap, const QRectF &frame, const KeyCapMetrics &metrics, bool isNext)
{
    using Kind = KeyCap::Face::Kind;
    const KeyLegendInk ink = KeyLegendInk::of(isNext);
    // Inside the body, inset further from the side the legend keeps to.
    const double inset = KeyCapMetrics::bodyInset + metrics.legendInset(cap.legendAlignment());
    // The inset comes off both sides even when the legend keeps to one. For a frame and unit of
    // 50, a centred legend has 50 - 2 * 6.5 = 37 points of width and an edge one 50 - 2 * 14 = 22.
    // A frame smaller than its insets gives an empty area, not a negative one.
    const QRectF area(frame.left() + inset, frame.top() + KeyCapMetrics::bodyInset,
        std::max(0.0, frame.width() - 2 * inset), std::max(0.0, frame.height() - 2 * KeyCapMetrics::bodyInset));
    Legend legend;
    switch (cap.face.kind) {
    case Kind::letter:
    case Kind::symbol:
    case Kind::modifier:
    case Kind::function: {
        // A name from `pcKeyName` takes precedence over the face's own text; with neither, the key
        // gets no piece.
        const QString pcName = KeyCapFormat::pcKeyName(cap.id);
        const QString text = pcName.isEmpty() ? cap.face.text : pcName;
        if (text.isEmpty())
            break;
        // Modifier and function names stay at normal weight even as the next key; they change
        // colour only.
        const bool marked = cap.face.kind == Kind::letter || cap.face.kind == Kind::symbol;
        const double size = cap.face.kind == Kind::letter ? metrics.letterSize
            : cap.face.kind == Kind::symbol               ? metrics.symbolSize
                                                          : metrics.keyNameSize;
        const Qt::Alignment horizontal = cap.legendAlignment() == KeyCap::LegendAlignment::leading ? Qt::AlignLeft
            : cap.legendAlignment() == KeyCap::LegendAlignment::trailing                           ? Qt::AlignRight
                                                                                                   : Qt::AlignHCenter;
        legend.pieces.append(keyLegendPiece(text, area, horizontal | Qt::AlignVCenter,
            keyLegendFitted(size, marked ? ink.marked : QFont::Normal, text, area.width()),
            cap.face.kind == Kind::letter ? ink.primary : ink.secondary));
        break;
    }
    case Kind::legend:
        if (cap.legendArrangement() == KeyCap::LegendArrangement::stacked) {
            const double height = 2 * metrics.legendLineHeight + metrics.legendSlotSpacing;
            // The two lines are centred as one block: at unit 50 it is 27.3 high, so in a frame 50
            // high the upper line starts at 11.35 and the lower at 26.
            const double top = area.center().y() - height / 2;
            const KeyCap::Legend &text = cap.face.legend;
            keyLegendStackedLine(legend.pieces, text.shiftCN.value_or(QString()), text.shiftEN.value_or(QString()),
                false, QRectF(area.left(), top, area.width(), metrics.legendLineHeight), metrics, ink);
            keyLegendStackedLine(legend.pieces, text.baseCN.value_or(QString()), text.baseEN.value_or(QString()), true,
                QRectF(area.left(), top + metrics.legendLineHeight + metrics.legendSlotSpacing, area.width(),
                    metrics.legendLineHeight),
                metrics, ink);
        } else {
            keyLegendColumns(legend.pieces, cap, area, metrics, ink);
        }
        break;
    case Kind::capsCN: {
        // A dot over "中/英" at the bottom-leading corner; the text from the top of its line, as a
        // text item of that line's height draws it (centred, the painter would place it by the
        // Latin face's height and set it lower).
        const QString text = LexoTexts::string(QStringLiteral("practice.keyboard.imeLegend"));
        const QFont font = keyLegendFitted(metrics.capsTextSize, QFont::Normal, text, area.width());
        const double height = keyLegendLineHeight(font, text);
        // Placed from the bottom up: the lift, then the text line, then the spacing, then the dot.
        // The real line height is needed here, or the dot would touch the text or drift from it.
        const double bottom = area.bottom() - metrics.capsLift;
        legend.pieces.append(keyLegendPiece(text, QRectF(area.left(), bottom - height, area.width(), height),
            Qt::AlignLeft | Qt::AlignTop, font, ink.secondary));
        legend.dot = Dot { QRectF(area.left() + metrics.capsDotInset,
                               bottom - height - metrics.capsSpacing - metrics.capsDotSize, metrics.capsDotSize,
                               metrics.capsDotSize),
            ink.secondary };
        break;
    }
    // These kinds give an empty legend, so nothing is painted for them here.
    case Kind::arrows:
    case Kind::blank:
        break;
    }
    return legend;
}

QVariantList KeyLegendLayer::texts(const QString &keyID) const
{
    const std::optional<Placed> key = find(keyID);
    if (!key)
        return {};
    QVariantList found;
    const Legend legend = layout(*key->cap, key->frame, KeyCapMetrics::forUnit(unit()), keyID == nextKeyID());
    for (const Piece &piece : legend.pieces) {
        // The box can be wider than its glyphs, so the alignment tells where they start: for 10
        // points of text in a box from 0 to 40, that is 30 when right-aligned, 15 when centred and
        // 0 otherwise.
        const double left = piece.alignment & Qt::AlignRight ? piece.box.right() - piece.contentWidth
            : piece.alignment & Qt::AlignHCenter             ? piece.box.center().x() - piece.contentWidth / 2
                                                             : piece.box.left();
        // Mapped through the transform, so the ends of a shrunken pair are reported where they are
        // drawn.
        const QPointF start = piece.transform.map(QPointF(left, piece.box.center().y()));
        const QPointF end = piece.transform.map(QPointF(left + piece.contentWidth, piece.box.center().y()));
        found.append(QVariantMap {
            { QStringLiteral("text"), piece.text },
            { QStringLiteral("rect"), piece.transform.mapRect(piece.box) },
            { QStringLiteral("contentLeft"), start.x() },
            { QStringLiteral("contentRight"), end.x() },
            { QStringLiteral("color"), piece.color },
            { QStringLiteral("weight"), int(piece.font.weight()) },
            { QStringLiteral("pixelSize"), piece.font.pixelSize() },
        });
    }
    return found;
}

QString KeyLegendLayer::keyLook(const KeyCap &cap) const
{
    // Being the next key is the only state `paintKey` reads besides row and unit, which the base
    // class tracks itself. A further state that changes the drawing has to enter this name, or an
    // outdated picture would be reused.
    return cap.id == nextKeyID() ? QStringLiteral("next") : QString();
}

void KeyLegendLayer::paintKey(QPainter *painter, const Placed &key) const
{
    const Legend legend = layout(*key.cap, key.frame, KeyCapMetrics::forUnit(unit()), key.cap->id == nextKeyID());
    if (legend.dot) {
        // The saved state confines the opacity to the dot; the texts below are drawn at full
        // strength.
        painter->save();
        painter->setOpacity(0.55);
        painter->setPen(Qt::NoPen);
        painter->setBrush(legend.dot->color);
        painter->drawEllipse(legend.dot->rect);
        painter->restore();
    }
    for (const Piece &piece : legend.pieces) {
        painter->save();
        // `true` combines the piece's transform with the one already set. Replacing it would lose
        // the mapping from item coordinates to the key's picture.
        painter->setTransform(piece.transform, true);
        painter->setFont(piece.font);
        painter->setPen(piece.color);
        // `TextDontClip` lets a text that is too wide even at its least size run past its box
        // instead of being cut there.
        painter->drawText(piece.box, int(piece.alignment | Qt::TextDontClip), piece.text);
        painter->restore();
    }
}

} // namespace lexo
