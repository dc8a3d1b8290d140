#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"
#include "support/Settle.h"
#include "support/VisibleItems.h"
#include "support/WrappedLines.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

class OnboardingViewTest : public ::testing::Test {
protected:
    OnboardingViewTest()
    {
        LexoIcon::installProvider(loader.engine());
        LexoFonts::install();
    }

    QQuickItem *show(bool china)
    {
        const QString disclosure = china
            ? QStringLiteral("你输入的待翻译内容会发到 Lexo 境内后端 · 后端调用阿里云通义千问生成翻译 · 数据不出境")
            : QStringLiteral("你输入的待翻译内容会发到 Lexo 后端 · 后端调用 Google Gemini / 类似服务生成翻译");
        return loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/OnboardingView.qml")),
            { { QStringLiteral("isChina"), china }, { QStringLiteral("disclosure"), disclosure },
                { QStringLiteral("termsURL"), QUrl(QStringLiteral("https://lexo.example/terms")) },
                { QStringLiteral("privacyURL"), QUrl(QStringLiteral("https://lexo.example/privacy")) } },
            620, 540);
    }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    QmlLoader loader;

    // Both pages of one edition; "开始使用" completes only once the box is ticked.
    void walkThrough(bool china)
    {
        QQuickItem *view = show(china);
        ASSERT_TRUE(view);
        QSignalSpy completed(view, SIGNAL(completed()));
        loader.capture(QStringLiteral("welcome"));
        loader.click(loader.find<QQuickItem>(QStringLiteral("onboardingNext")));
        settle();
        const QString text
            = loader.find<QQuickItem>(QStringLiteral("onboardingDisclosure.0"))->property("text").toString();
        EXPECT_EQ(text.contains(u"数据不出境"), china);
        auto *label = loader.find<QQuickItem>(QStringLiteral("onboardingAigcLabel"));
        EXPECT_EQ(label != nullptr, china);
        if (label) {
            EXPECT_EQ(label->property("label").toString(), QStringLiteral("翻译内容由 AI 生成"));
        }
        loader.capture(QStringLiteral("consent"));
        loader.click(loader.find<QQuickItem>(QStringLiteral("onboardingStart")));
        EXPECT_EQ(completed.count(), 0);
        loader.click(loader.find<QQuickItem>(QStringLiteral("onboardingConsent")));
        loader.click(loader.find<QQuickItem>(QStringLiteral("onboardingStart")));
        EXPECT_EQ(completed.count(), 1);
    }
};

TEST_F(OnboardingViewTest, GlobalShowsItsDisclosureAndNoAiLabel)
{
    walkThrough(false);
}

TEST_F(OnboardingViewTest, ChinaShowsItsDisclosureAndTheAiLabel)
{
    walkThrough(true);
}

// However a disclosure wraps, no line of it starts or ends with a separator dot: the phrase after the
// dot keeps it ("· 数据不出境" never stands alone at a line's head). Laid out as the label lays it
// out: its own font, width and word wrapping, and at narrower widths too.
TEST_F(OnboardingViewTest, NoDisclosureLineStartsOrEndsWithASeparatorDot)
{
    for (const bool china : { true, false }) {
        SCOPED_TRACE(china ? "China" : "global");
        QQuickItem *view = show(china);
        ASSERT_TRUE(view);
        // This edition's own parts: the other's view stays in the window below this one.
        loader.click(itemNamed(view, QStringLiteral("onboardingNext")));
        settle();
        for (int row = 0; row < 4; ++row) {
            QQuickItem *label = itemNamed(view, QStringLiteral("onboardingDisclosure.%1").arg(row));
            ASSERT_TRUE(label);
            for (const double share : { 1.0, 0.9, 0.8, 0.7, 0.6 }) {
                for (const QString &shown : test::wrappedLines(label, label->width() * share)) {
                    EXPECT_FALSE(shown.startsWith(u'·') || shown.endsWith(u'·'))
                        << "row " << row << " at " << share << ": " << shown.toStdString();
                }
            }
        }
        if (china)
            loader.capture(QStringLiteral("chinaConsent"));
    }
}

// Keys alone: Return goes on at once, and the consent page starts on its box.
TEST_F(OnboardingViewTest, TheKeyboardAloneWalksThroughBothPages)
{
    QQuickItem *view = show(false);
    ASSERT_TRUE(view);
    QSignalSpy completed(view, SIGNAL(completed()));
    settle();
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(view->property("pageIndex").toInt(), 1);
    EXPECT_TRUE(loader.find<QQuickItem>(QStringLiteral("onboardingConsent"))->hasActiveFocus());
    loader.key(Qt::Key_Space);
    settle();
    EXPECT_TRUE(view->property("consentChecked").toBool());
    // Then the two links, "返回" and "开始使用", in reading order.
    for (const char *name : { "onboardingTerms", "onboardingPrivacy", "onboardingBack", "onboardingStart" }) {
        loader.key(Qt::Key_Tab);
        EXPECT_TRUE(loader.find<QQuickItem>(QString::fromLatin1(name))->hasActiveFocus()) << name;
    }
    ASSERT_TRUE(loader.find<QQuickItem>(QStringLiteral("onboardingStart"))->hasActiveFocus());
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(completed.count(), 1);
}

// The consent box shows the keyboard's focus ring when Tab brings the focus back to it, and none once
// the focus moved on, three times in a row.
TEST_F(OnboardingViewTest, TheConsentBoxShowsTheFocusRingUnderTab)
{
    QQuickItem *view = show(true);
    ASSERT_TRUE(view);
    settle();
    loader.key(Qt::Key_Return);
    settle();
    auto *box = loader.find<QQuickItem>(QStringLiteral("onboardingConsent"));
    auto *ring = loader.find<QQuickItem>(QStringLiteral("onboardingConsentFocusRing"));
    ASSERT_TRUE(box && ring);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        loader.key(Qt::Key_Tab);
        settle();
        EXPECT_FALSE(ring->isVisible());
        loader.key(Qt::Key_Backtab, Qt::ShiftModifier);
        settle();
        ASSERT_TRUE(box->hasActiveFocus());
        EXPECT_TRUE(ring->isVisible());
        // The ring stands around the box, inside the page.
        const QRectF shown = ring->mapRectToItem(view, QRectF(0, 0, ring->width(), ring->height()));
        EXPECT_TRUE(QRectF(0, 0, view->width(), view->height()).contains(shown));
        EXPECT_GT(ring->width(), box->width());
        if (round == 0)
            loader.capture(QStringLiteral("consentFocusRing"));
    }
}

} // namespace
} // namespace lexo
