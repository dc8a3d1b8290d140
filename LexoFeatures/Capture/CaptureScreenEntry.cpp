#include "LexoFeatures/Capture/CaptureScreenEntry.h"

#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/ScreenServices.h"
#include "LexoFeatures/WordDetail/TagSystemsSheets.h"

namespace lexo {

CaptureScreenEntry::CaptureScreenEntry(const ScreenServices &services, QObject *parent)
    : QObject(parent)
    , m_view(services.captureView)
    , m_tagSheets(services.tagSheets)
{
}

CaptureScreenEntry::~CaptureScreenEntry() = default;

QVariantMap CaptureScreenEntry::pageInputs() const
{
    return { { QStringLiteral("view"), QVariant::fromValue<QObject *>(&m_view) },
        { QStringLiteral("tagSheets"), QVariant::fromValue<QObject *>(&m_tagSheets) } };
}

} // namespace lexo
