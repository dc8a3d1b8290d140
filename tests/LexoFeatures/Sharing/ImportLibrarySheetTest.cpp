/*
 * Drives the real import sheet over scripted fakes, from raw input to the toast that ends an
 * import. Text typed, pasted or given at opening is reduced to a code or token, which
 * client.previewed records; the answer fills the preview card, and pressing extract sends the same
 * reference on to sharing.imports. Answers are scripted before the step that asks for them,
 * because an unset preview or import makes the fake throw, which is how the failure cases arise.
 */
#include "LexoFeatures/Sharing/ImportLibrarySheetState.h"
#include "LexoFeatures/Sharing/SharingFakes.h"
#include "domain/errors/DomainError.h"

namespace lexo {
namespace {

using test::settle;
using test::waitFor;

// wordCount is the total the share claims, words the number of entries that really come along.
// importPreview(40, 7) claims 40 but carries 7, and the sheet's total line must then say 40.
SharePreviewResult importPreview(double wordCount, int words)
{
    SharePreviewResult preview;
    preview.library.name = QStringLiteral("职场口语");
    preview.library.wordCount = wordCount;
    preview.owner.displayName = QStringLiteral("小林");
    for (int i = 0; i < words; ++i) {
        preview.words.append({ QStringLiteral("put something on hold %1").arg(i),
            QStringLiteral("暂时搁置某事，等以后再处理的一个很长很长的释义 %1").arg(i) });
    }
    return preview;
}

class ImportLibrarySheetTest : public test::SharingSheetTest {
protected:
    void openWith(const QString &initial)
    {
        open("ImportLibrarySheet.qml", { { QStringLiteral("initialInput"), initial } }, 440, 560);
    }
    [[nodiscard]] QQuickItem *field() const { return find("importField"); }
    // The code of the failure the sheet shows; empty without one.
    [[nodiscard]] QString errorCode() const
    {
        // A null state would also give an empty code, so the expectation that follows marks it as
        // a failure instead of letting it pass for "no error".
        const auto *state = qobject_cast<ImportLibrarySheetState *>(sheet->property("importState").value<QObject *>());
        EXPECT_NE(state, nullptr);
        return state && state->error() ? state->error()->code : QString();
    }
};

TEST_F(ImportLibrarySheetTest, AnEmptyStartFocusesTheFieldAndUnreadableTextAsksForTheWholePaste)
{
    openWith(QString());
    EXPECT_TRUE(field()->hasActiveFocus());
    EXPECT_FALSE(find("importLookUp")->isEnabled());
    shot(QStringLiteral("input"));

    // The look-up button is disabled while the field is empty, yet Return still submits and must
    // end in the invalid-input error.
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(text("importError"), QStringLiteral("没有识别到口令或链接，请完整粘贴"));
    EXPECT_EQ(errorCode(), ErrorState::of(DomainError::invalidInput({}, {})).code);
    QGuiApplication::clipboard()->setText(QString(3000, u'好'));
    loader.click(find("importPaste"));
    settle();
    // All 3000 characters must arrive, and text without a code or link must stop before the client
    // is asked.
    EXPECT_EQ(field()->property("text").toString().size(), 3000);
    EXPECT_TRUE(sharing.client.previewed.isEmpty());
    shot(QStringLiteral("unrecognised"));
}

TEST_F(ImportLibrarySheetTest, APastedMessagePreviewsTheNormalisedCodeAndImportsIt)
{
    sharing.client.preview = importPreview(40, 7);
    // 30.7 checks that the toast cuts the count down to a whole number: 30, not 31.
    sharing.imported = ShareImportResult { false, 30.7, QStringLiteral("职场口语"), QStringLiteral("g-9") };
    openWith(QString());
    loader.type(QStringLiteral("口令 #7hq2-zkw9# 快来"));
    EXPECT_TRUE(find("importLookUp")->isEnabled());
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return find("importCard")->isVisible(); }));
    // 7hq2-zkw9 is upper-cased and loses its dash, and the # marks and the words around it are
    // left behind.
    EXPECT_EQ(sharing.client.previewed, QStringList { "7HQ2ZKW9" });
    EXPECT_EQ(text("importName"), QStringLiteral("职场口语"));
    EXPECT_EQ(text("importOwner"), QStringLiteral("小林 分享 · 40 个词条"));
    EXPECT_EQ(text("importMore"), QStringLiteral("…共 40 个词条"));
    // Of the 7 words, rows 0 to 4 are built and row 5 is not.
    EXPECT_NE(find("importWord4"), nullptr);
    EXPECT_EQ(loader.find(QStringLiteral("importWord5")), nullptr);
    shot(QStringLiteral("preview"));

    loader.click(find("importExtract"));
    ASSERT_TRUE(waitFor([&] { return dismissed->count() == 1; }));
    EXPECT_EQ(sharing.imports, QStringList { "7HQ2ZKW9" });
    EXPECT_EQ(toasts(), QStringList { "已导入 30 个词到《职场口语》" });
}

TEST_F(ImportLibrarySheetTest, AnOpenedLinkPreviewsAtOnceAndAFailedImportKeepsThePreviewForARetry)
{
    sharing.client.preview = importPreview(4, 4);
    openWith(QStringLiteral("https://lexo.example/share/Qx7_mPz9-Wk2?from=a"));
    ASSERT_TRUE(waitFor([&] { return find("importCard")->isVisible(); }));
    // A link's token keeps its case, underscore and dash, unlike a typed code; the query ?from=a
    // is dropped.
    EXPECT_EQ(sharing.client.previewed, QStringList { "Qx7_mPz9-Wk2" });
    EXPECT_FALSE(find("importMore")->isVisible());

    // sharing.imported is still unset, so this press makes the fake throw a 410.
    loader.click(find("importExtract"));
    ASSERT_TRUE(waitFor([&] { return find("importError")->isVisible(); }));
    EXPECT_EQ(text("importError"), QStringLiteral("提取失败 · 分享可能已失效或达到提取上限"));
    EXPECT_EQ(errorCode(), ErrorState::of(NetworkError::httpStatus(410)).code);
    EXPECT_TRUE(find("importCard")->isVisible());
    shot(QStringLiteral("importFailed"));

    sharing.imported = ShareImportResult { true, 0, QStringLiteral("职场口语"), QStringLiteral("g-9") };
    loader.click(find("importExtract"));
    ASSERT_TRUE(waitFor([&] { return dismissed->count() == 1; }));
    EXPECT_EQ(sharing.imports, (QStringList { "Qx7_mPz9-Wk2", "Qx7_mPz9-Wk2" }));
    EXPECT_EQ(toasts(), QStringList { "你之前已导入过 ·《职场口语》就在词库里" });
}

TEST_F(ImportLibrarySheetTest, AnUnknownShareSaysSoAndAnotherCodeReturnsToTheField)
{
    openWith(QStringLiteral("lexo://share/Qx7_mPz9-Wk2"));
    ASSERT_TRUE(waitFor([&] { return find("importError")->isVisible(); }));
    EXPECT_EQ(sharing.client.previewed, QStringList { "Qx7_mPz9-Wk2" });
    EXPECT_EQ(text("importError"), QStringLiteral("找不到这个分享 · 口令可能有误或已失效"));
    EXPECT_EQ(errorCode(), ErrorState::of(NetworkError::httpStatus(404)).code);
    EXPECT_FALSE(field()->hasActiveFocus());
    shot(QStringLiteral("notFound"));

    // preview was unset at opening, which gave the 404; setting it now lets the same text succeed
    // on a second look-up.
    sharing.client.preview = importPreview(6, 2);
    loader.click(find("importLookUp"));
    ASSERT_TRUE(waitFor([&] { return find("importCard")->isVisible(); }));
    EXPECT_FALSE(find("importError")->isVisible());
    EXPECT_EQ(errorCode(), QString());
    EXPECT_EQ(text("importMore"), QStringLiteral("…共 6 个词条"));
    loader.click(find("importAnother"));
    settle();
    EXPECT_TRUE(field()->isVisible());
    EXPECT_TRUE(field()->hasActiveFocus());
    // The field keeps the text as it was given, not the token taken out of it.
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("lexo://share/Qx7_mPz9-Wk2"));
    loader.click(find("importCancel"));
    EXPECT_EQ(dismissed->count(), 1);
}

} // namespace
} // namespace lexo
