/*
 * Builds text as a list of runs through append alone, which keeps two rules: no run is empty, and
 * neighbours differ in styles or link. Equality compares the runs, so it depends on both rules.
 * The three readers walk the runs in order and change nothing.
 */
#include "LexoFeatures/Chat/StyledText.h"

namespace lexo {

StyledText StyledText::plainText(const QString &text)
{
    StyledText styled;
    styled.append(text, plain, std::nullopt);
    return styled;
}

void StyledText::append(const QString &text, unsigned styles, const std::optional<QString> &link)
{
    // Without this, an empty piece would leave a run that makes otherwise equal texts compare
    // unequal.
    if (text.isEmpty())
        return;
    if (!m_runs.isEmpty() && m_runs.last().styles == styles && m_runs.last().link == link) {
        m_runs.last().text.append(text);
        return;
    }
    m_runs.append(Run { text, styles, link });
}

QString StyledText::text() const
{
    QString out;
    for (const Run &run : m_runs)
        out.append(run.text);
    return out;
}

QString StyledText::description() const
{
    // Each run as its length, its style letters and its link, then its characters: the lengths
    // keep runs apart whatever their characters are.
    QString out;
    for (const Run &run : m_runs) {
        // Strong "hi" linked to "x" gives 2BL1:x|hi; the link carries its own length because it
        // may hold any character.
        out.append(QString::number(run.text.size()));
        if (run.styles & strong)
            out.append(u'B');
        if (run.styles & emphasis)
            out.append(u'I');
        if (run.styles & strikethrough)
            out.append(u'S');
        if (run.styles & code)
            out.append(u'C');
        if (run.link)
            out.append(QString(u"L" + QString::number(run.link->size()) + u":" + *run.link));
        out.append(u'|');
        out.append(run.text);
    }
    return out;
}

QString StyledText::richText(const QColor &linkColor) const
{
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const Run &run : m_runs) {
        // Escaping comes first, as later it would also escape the tags wrapped around the piece.
        QString piece = run.text.toHtmlEscaped();
        if (run.styles & code)
            piece = QString(u"<code>" + piece + u"</code>");
        if (run.styles & strikethrough)
            piece = QString(u"<s>" + piece + u"</s>");
        if (run.styles & emphasis)
            piece = QString(u"<i>" + piece + u"</i>");
        if (run.styles & strong)
            piece = QString(u"<b>" + piece + u"</b>");
        // The colour sits inside the anchor, so it wins over the anchor's own.
        if (run.link && linkColor.isValid())
            piece = QString(u"<span style=\"color:" + linkColor.name() + u"\">" + piece + u"</span>");
        // Double quotes are escaped too, so a target cannot end the attribute early.
        if (run.link)
            piece = QString(u"<a href=\"" + run.link->toHtmlEscaped() + u"\">" + piece + u"</a>");
        out.append(piece);
    }
    out.append(QStringLiteral("</span>"));
    return out;
}

} // namespace lexo
