#pragma once

#include <QFont>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace lexo::test {

// The lines a wrapping label's text breaks into at `width`, laid out as the label lays it out (its
// font, word wrapping), each without the white space at its ends.
inline QStringList wrappedLines(const QQuickItem *label, double width)
{
    const QString text = label->property("text").toString();
    QTextLayout layout(text, label->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace lexo::test
