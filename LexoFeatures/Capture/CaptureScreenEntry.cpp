/*
 * Hands the page its two objects by name, holding them only by reference.
 */
#include "LexoFeatures/Capture/CaptureScreenEntry.h"

#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/WordDetail/TagSystemsSheets.h"

namespace lexo {

CaptureScreenEntry::CaptureScreenEntry(const Needs &needs, QObject *parent)
    : QObject(parent)
    , m_view(needs.view)
    , m_tagSheets(needs.tagSheets)
{
}

CaptureScreenEntry::~CaptureScreenEntry() = default;

QVariantMap CaptureScreenEntry::pageInputs() const
{
    // Upcasting to QObject needs both classes complete, hence their headers above; the keys must
    // match the page's property names.
    return { { QStringLiteral("view"), QVariant::fromValue<QObject *>(&m_view) },
        { QStringLiteral("tagSheets"), QVariant::fromValue<QObject *>(&m_tagSheets) } };
}

} // namespace lexo
