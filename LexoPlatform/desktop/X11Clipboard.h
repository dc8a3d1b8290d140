#pragma once

#include "LexoPlatform/desktop/PasteboardAccessing.h"
#include "LexoPlatform/desktop/X11SelectionTransfer.h"

#include <chrono>

namespace lexo {

// The CLIPBOARD selection as one item whose types are the owner's targets (atom names), read on a
// window of its own; the change count and `changed` follow XFixes owner changes. Writes go through
// Qt's clipboard, which then owns the selection.
class X11Clipboard final : public PasteboardAccessing, private X11EventListening {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds readTimeout { 300 };

    explicit X11Clipboard(X11Session &session, QObject *parent = nullptr);
    ~X11Clipboard() override;

    [[nodiscard]] qint64 changeCount() const override { return m_changeCount; }
    QCoro::Task<QList<QStringList>> itemTypes() override;
    QCoro::Task<std::optional<QByteArray>> data(int item, QString type) override;
    QCoro::Task<std::optional<QString>> plainText() override;
    void clearContents() override;
    void writeItems(const PasteboardSnapshot &items) override;

    // Targets that describe the selection rather than hold its contents.
    [[nodiscard]] static bool isMetaTarget(const QString &target);

private:
    bool handleX11Event(const xcb_generic_event_t *event) override;
    xcb_atom_t clipboardAtom() { return m_session.atom("CLIPBOARD"); }

    X11Session &m_session;
    X11SelectionTransfer m_transfer;
    qint64 m_changeCount = 0;
};

} // namespace lexo
