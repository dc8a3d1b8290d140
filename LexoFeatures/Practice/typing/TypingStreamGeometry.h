/*
 * Holds the measurements and scroll state that a QML view binds to and keeps a computed layout in
 * step with them. The property setters share one template, which stores a changed value and
 * recomputes the layout at once, so the getters only read a cached result. One signal serves the
 * inputs and the computed values alike, so a real change to one input re-evaluates the bindings on
 * all of them.
 */
#pragma once

#include "LexoFeatures/Practice/typing/TypingStreamLayout.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// TypingStreamLayout for the stream view: its inputs as properties, the layout read back live.
class TypingStreamGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width MEMBER m_width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double height MEMBER m_height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(double hInset MEMBER m_hInset WRITE setHInset NOTIFY changed)
    Q_PROPERTY(double charWidth MEMBER m_charWidth WRITE setCharWidth NOTIFY changed)
    Q_PROPERTY(double rowHeight MEMBER m_rowHeight WRITE setRowHeight NOTIFY changed)
    Q_PROPERTY(int lineCount MEMBER m_lineCount WRITE setLineCount NOTIFY changed)
    Q_PROPERTY(int currentLine MEMBER m_currentLine WRITE setCurrentLine NOTIFY changed)
    // A number while a scroll is shown; null before the first appearance.
    Q_PROPERTY(QVariant renderedOffset MEMBER m_renderedOffset WRITE setRenderedOffset NOTIFY changed)
    Q_PROPERTY(bool holdsLineHigh MEMBER m_holdsLineHigh WRITE setHoldsLineHigh NOTIFY changed)
    // Where the current line's top stands in the view while it is held high.
    Q_PROPERTY(double highHold READ highHold CONSTANT)
    Q_PROPERTY(int reported READ reported NOTIFY changed)
    Q_PROPERTY(double boxWidth READ boxWidth NOTIFY changed)
    Q_PROPERTY(double targetOffset READ targetOffset NOTIFY changed)
    Q_PROPERTY(double shownOffset READ shownOffset NOTIFY changed)
    Q_PROPERTY(double topFade READ topFade NOTIFY changed)
    Q_PROPERTY(int firstVisible READ firstVisible NOTIFY changed)
    Q_PROPERTY(int lastVisible READ lastVisible NOTIFY changed)

public:
    using QObject::QObject;

    void setWidth(double value) { set(m_width, value); }
    void setHeight(double value) { set(m_height, value); }
    void setHInset(double value) { set(m_hInset, value); }
    void setCharWidth(double value) { set(m_charWidth, value); }
    void setRowHeight(double value) { set(m_rowHeight, value); }
    void setLineCount(int value) { set(m_lineCount, value); }
    void setCurrentLine(int value) { set(m_currentLine, value); }
    void setRenderedOffset(const QVariant &value) { set(m_renderedOffset, value); }
    void setHoldsLineHigh(bool value) { set(m_holdsLineHigh, value); }

    // The whole character cells between the insets, before the reserve and the minimum that
    // `reported` applies. It can be 0 or negative in a very narrow view. It is not a property, so
    // a QML binding cannot follow it.
    [[nodiscard]] int fit() const { return int(m_layout.fit); }
    [[nodiscard]] int reported() const { return int(m_layout.reported); }
    [[nodiscard]] double boxWidth() const { return m_layout.boxWidth; }
    [[nodiscard]] double targetOffset() const { return m_layout.targetOffset; }
    [[nodiscard]] double shownOffset() const { return m_layout.shownOffset; }
    [[nodiscard]] double topFade() const { return m_layout.topFade; }
    // The first and last row form an inclusive range. Without lines both ends are -1, which must
    // not be taken for a row.
    [[nodiscard]] int firstVisible() const { return int(m_layout.firstVisible); }
    [[nodiscard]] int lastVisible() const { return int(m_layout.lastVisible); }
    [[nodiscard]] static double highHold() { return TypingStreamLayout::highHold; }

    // {blurRadius, opacity} of a row of `chunk`; `hoveredChunk` below 0 is none.
    Q_INVOKABLE QVariantMap rowStyle(int chunk, int currentChunk, int hoveredChunk, bool blurs) const;

Q_SIGNALS:
    // Sent after the new layout is stored, so a handler reads values that belong together.
    void changed();

private:
    // An equal value stops here, without a layout or a signal, which also lets bindings that write
    // back an unchanged value settle. Doubles are compared exactly, so even a tiny difference
    // triggers a new layout.
    template <typename T> void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        relayout();
    }
    void relayout();

    double m_width = 0;
    double m_height = 0;
    double m_hInset = 0;
    double m_charWidth = 0;
    double m_rowHeight = 0;
    int m_lineCount = 0;
    // Not checked against the line count here: the two are set one after the other and may briefly
    // disagree. The layout caps its fallback row at the last line.
    int m_currentLine = 0;
    QVariant m_renderedOffset;
    bool m_holdsLineHigh = false;
    // Laid out from default inputs, so the getters hold usable values before a property is set: 8
    // reported characters and -1 for both visible rows.
    TypingStreamLayout m_layout = TypingStreamLayout::make({});
};

} // namespace lexo
