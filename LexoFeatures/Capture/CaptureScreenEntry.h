#pragma once

#include <QObject>
#include <QVariantMap>

namespace lexo {

class CaptureView;
class TagSystemsSheets;

// The translate screen's entry: its page over the main window's capture view (built at start, since
// it hears every finished turn) and the tag sheets it opens.
class CaptureScreenEntry final : public QObject {
    Q_OBJECT

public:
    static constexpr const char *page = "Capture/CapturePage.qml";

    // Both outlive the entry.
    struct Needs {
        CaptureView &view;
        TagSystemsSheets &tagSheets;
    };

    explicit CaptureScreenEntry(const Needs &needs, QObject *parent = nullptr);
    ~CaptureScreenEntry() override;

    // The page's required properties: `view` and `tagSheets`.
    [[nodiscard]] QVariantMap pageInputs() const;

private:
    CaptureView &m_view;
    TagSystemsSheets &m_tagSheets;
};

} // namespace lexo
