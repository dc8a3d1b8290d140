#pragma once

#include <QString>
#include <QUrl>

namespace lexo {

// The product's own links and texts the window shows (the configuration's links).
struct ShellLinks {
    QString aiDataDisclosure;
    QUrl termsURL;
    QUrl privacyURL;
    QUrl appStoreURL;

    // The store page as the text the QR code encodes and the copy button copies.
    [[nodiscard]] QString appStoreLink() const;
};

} // namespace lexo
