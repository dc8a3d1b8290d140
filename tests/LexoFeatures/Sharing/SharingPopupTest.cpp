/*
 * Drives the sharing popup in a window and checks what a user gets from it: a scannable code,
 * copied text and a mail draft. openPopup loads a small QML scene, shows the popup and waits until
 * it has opened, so it must run before grab, which reads that window. The code is cut from the
 * painted window and decoded again, so the check covers the pixels and not just the properties.
 * The last test needs no window and calls the content rule directly.
 */
#include "LexoDesignSystem/QRCodeDecoding.h"
#include "LexoFeatures/Sharing/SharingFakes.h"
#include "LexoFeatures/Sharing/SharingPopupActions.h"

#include <QDesktopServices>

namespace lexo {
namespace {

using test::settle;
using test::waitFor;

// Receives the URLs the popup opens, in place of the desktop's mail program.
class SharingMailCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class SharingPopupTest : public test::DesignSystemQmlTest {
protected:
    // Qt calls the handler by the name "open", so that has to stay an invokable method taking a
    // QUrl. The destructor body runs before mail is destroyed, so the handler is unset while its
    // target still exists.
    SharingPopupTest() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open"); }
    ~SharingPopupTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    void openPopup(const QStringList &items)
    {
        root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Sharing

Rectangle {
    color: LexoColor.surfaceContainer
    readonly property color surfaceColour: LexoColor.surface
    property alias items: popup.items
    // A dark band under the popup's left edge, which must not show through it.
    Rectangle { x: 40; y: 0; width: 60; height: 360; color: "#000000" }
    SharingPopup { id: popup; objectName: "popup" }
    function show() { popup.openAt(60, 40) }
})",
            { { QStringLiteral("items"), items } }, 420, 360);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        QMetaObject::invokeMethod(root, "show");
        ASSERT_TRUE(waitFor([&] { return find<QObject>("popup")->property("opened").toBool(); }));
        settle();
    }
    QImage grab(QQuickItem *item) const
    {
        const QImage window = loader.window()->grabWindow();
        // The crop comes from the whole painted window, so whatever shows through the item from
        // behind is in the picture too.
        return window.copy(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect());
    }

    SharingMailCatcher mail;
    QQuickItem *root = nullptr;
};

TEST_F(SharingPopupTest, TheCodeShowsTheLinkAndTheActionsCopyOrMailEveryItem)
{
    const QStringList items { QStringLiteral("口令 #7HQ2ZKW9# 打开 Lexo 提取《职场口语》"),
        QStringLiteral("https://lexo.example/share/tok-1") };
    openPopup(items);
    QQuickItem *code = find("sharingQRCode");
    EXPECT_EQ(code->mapToScene(QPointF()).toPoint().x() >= 60, true);
    capture(QStringLiteral("popup"));
    const auto decoded = test::decodeQRCode(grab(code));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(QString::fromUtf8(decoded->trimmed()), items.at(1));
    const QImage surface = grab(find("sharingPopupSurface"));
    // The popup opens at x 60 and the band spans x 40 to 100, so a sample 6 pixels in lies over
    // black and would come out darker if the surface let it through.
    EXPECT_EQ(surface.pixelColor(6, surface.height() / 2).rgb(), root->property("surfaceColour").value<QColor>().rgb());

    loader.click(find("sharingCopyAll"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), items.join(u'\n'));
    // Copying closes the popup, so it has to be shown again for the mail half.
    ASSERT_TRUE(waitFor([&] { return !find<QObject>("popup")->property("visible").toBool(); }));

    QMetaObject::invokeMethod(root, "show");
    ASSERT_TRUE(waitFor([&] { return find<QObject>("popup")->property("opened").toBool(); }));
    // Reached from the keyboard: Tab to the mail button, Space.
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Space);
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened.at(0), SharingPopupActions::mailUrl(items));
    const QString encoded = mail.opened.at(0).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(encoded.startsWith(u"mailto:?body=%E5%8F%A3%E4%BB%A4")) << encoded.toStdString();
    EXPECT_TRUE(encoded.contains(u"%0Ahttps%3A%2F%2Flexo.example")) << encoded.toStdString();
}

TEST(SharingPopupRules, TheChinaEditionCodesTheText)
{
    // With no link among the items the text itself is coded, and no items give empty content.
    EXPECT_EQ(SharingPopupActions::qrContent({ QStringLiteral("口令 #7HQ2ZKW9#") }), QStringLiteral("口令 #7HQ2ZKW9#"));
    EXPECT_EQ(SharingPopupActions::qrContent({}), QString());
}

} // namespace
} // namespace lexo

#include "SharingPopupTest.moc"
