/*
 * Turns a word detail and a content type into the lists the card body draws. The two setters store
 * the inputs and emit one shared signal; sections() and extensions() are rebuilt from those inputs
 * on each read, through DetailSections and DetailMarkdownText, with nothing cached.
 */
#include "LexoFeatures/WordDetail/CaptureDetailBodyFormat.h"

#include "LexoFeatures/WordDetail/DetailMarkdownText.h"
#include "LexoFeatures/WordDetail/DetailSections.h"
#include "domain/core/RawEnum.h"
#include "domain/word/DetailContentType.h"
#include "domain/word/DetailFields.h"

#include <QVariantMap>

namespace lexo {

CaptureDetailBodyFormat::CaptureDetailBodyFormat(QObject *parent)
    : QObject(parent)
{
}

void CaptureDetailBodyFormat::setDetail(const QVariant &detail)
{
    const CaptureDetail value = detail.canConvert<CaptureDetail>() ? detail.value<CaptureDetail>() : CaptureDetail {};
    // Equal input stops here, since the signal makes bindings rebuild both lists.
    if (value == m_detail)
        return;
    m_detail = value;
    Q_EMIT inputChanged();
}

void CaptureDetailBodyFormat::setContentType(const QString &contentType)
{
    if (contentType == m_contentType)
        return;
    m_contentType = contentType;
    Q_EMIT inputChanged();
}

QVariantList CaptureDetailBodyFormat::sections() const
{
    // The fallback applies on reading only: contentType() still returns an unknown string as it
    // was set.
    const DetailContentType type = fromRawValue<DetailContentType>(m_contentType).value_or(DetailContentType::word);
    return DetailSections::rows(m_detail, DetailFields::fields(type));
}

QVariantList CaptureDetailBodyFormat::extensions() const
{
    QVariantList entries;
    for (const V3Extension &extension : m_detail.extensions) {
        QVariantList lines;
        for (const DetailMarkdownText::Line &line : DetailMarkdownText::lines(extension.value)) {
            // A bullet sends only the text after its marker: "- to go" gives isBullet true and
            // html holding "to go".
            lines.append(QVariantMap { { QStringLiteral("isBullet"), line.bullet.has_value() },
                { QStringLiteral("html"), DetailMarkdownText::styledText(line.bullet.value_or(line.text)) } });
        }
        // An extension whose value is blank still gets its entry, with an empty list of lines.
        entries.append(QVariantMap { { QStringLiteral("label"), extensionLabel(extension) },
            { QStringLiteral("isUser"), extension.source == V3ExtensionSource::user },
            { QStringLiteral("lines"), lines } });
    }
    return entries;
}

QString CaptureDetailBodyFormat::extensionSectionLabel()
{
    return DetailFields::extensionSectionLabel();
}

QString CaptureDetailBodyFormat::extensionLabel(const V3Extension &extension)
{
    return DetailFields::extensionTitle(extension);
}

} // namespace lexo
