/*
 * Supplies the scripted client, the fake library model and the fixture that the sharing sheet
 * tests are built on. A fake call records its argument, waits at a gate if holding is on, and only
 * then reads its script, so a test can change the answer while the call is held. An unset script
 * stands for failure: the client's calls and importShare throw, while createShare returns an empty
 * optional. The fixture loads a sheet over the fake model, counts its dismissals and reads back
 * its texts and toasts.
 */
#pragma once

#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Sharing/LibrarySharing.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "domain/errors/NetworkError.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QFuture>
#include <QGuiApplication>
#include <QPromise>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace lexo::test {

// A call the test answers later: the coroutine waits at the gate.
class SharingGate {
public:
    // The promise is started at once, so passage can be awaited before or after open is called; a
    // gate already open lets the call straight through.
    SharingGate() { m_promise->start(); }
    [[nodiscard]] QFuture<void> passage() const { return m_promise->future(); }
    void open() { m_promise->finish(); }

private:
    // QPromise can't be copied; sharing it lets copies of a gate open the same passage.
    std::shared_ptr<QPromise<void>> m_promise = std::make_shared<QPromise<void>>();
};

// The library client's share calls, scripted; every other call is not for the sharing sheets.
class FakeShareApi final : public LibraryApiClienting {
public:
    std::optional<SharePreviewResult> preview; // none: the call fails
    std::optional<ShareMineResult> mine;
    bool failRevoke = false;
    bool holdNext = false;
    // Gates are added and not removed, so held[1] is the second call that was held. Adding to the
    // end of a deque leaves references to earlier gates valid.
    std::deque<SharingGate> held;
    QStringList previewed;
    QStringList revoked;
    int listed = 0;

    QCoro::Task<SharePreviewResult> previewShare(QString code) override
    {
        previewed.append(code);
        co_await maybeHold();
        if (!preview)
            throw NetworkError::httpStatus(404);
        SharePreviewResult answer = *preview; // QCoro moves from what co_return names
        co_return answer;
    }
    QCoro::Task<ShareMineResult> fetchMyShares() override
    {
        ++listed;
        co_await maybeHold();
        if (!mine)
            throw NetworkError::noConnection();
        ShareMineResult answer = *mine;
        co_return answer;
    }
    // Records whatever reference the sheet passes, which is the share's code or, without one, its
    // token, despite the parameter's name.
    QCoro::Task<void> revokeShare(QString shareId) override
    {
        revoked.append(shareId);
        co_await maybeHold();
        if (failRevoke)
            throw NetworkError::httpStatus(500);
    }

    QCoro::Task<QList<LibraryGroupResponse>> fetchGroups(std::optional<QDateTime>) override { unused(); }
    QCoro::Task<QList<LibraryWordResponse>> fetchWords(QString) override { unused(); }
    QCoro::Task<LibraryGroupResponse> createGroup(
        QString, std::optional<QString>, std::optional<QString>, std::optional<QString>, bool) override
    {
        unused();
    }
    QCoro::Task<LibraryGroupResponse> updateGroup(
        QString, std::optional<QString>, std::optional<QString>, std::optional<QString>, std::optional<double>) override
    {
        unused();
    }
    QCoro::Task<void> deleteGroup(QString) override { unused(); }
    QCoro::Task<AddWordResponse> addWord(QString, QString) override { unused(); }
    QCoro::Task<DeleteWordResponse> deleteWord(QString, QString) override { unused(); }
    QCoro::Task<BatchMoveResponse> moveWords(QList<QString>, QString) override { unused(); }
    QCoro::Task<BatchRemoveResponse> removeWords(QString, QList<QString>) override { unused(); }
    // Creating and importing go through FakeSharing, so these two client calls are not scripted.
    QCoro::Task<ShareLibraryResult> createShare(QString, std::optional<qint64>) override { unused(); }
    QCoro::Task<ShareImportResult> importShare(QString) override { unused(); }

    // holdNext is not reset here: every call is held from the moment it is set until the test
    // clears it. A revoke and the reload after it therefore stop at two gates in turn.
    QCoro::Task<> maybeHold()
    {
        if (!holdNext)
            co_return;
        held.emplace_back();
        const QFuture<void> passage = held.back().passage();
        co_await passage;
    }

private:
    // Being noreturn, it lets the overrides above go without a return value. They are no
    // coroutines, so the error is thrown at the call itself and not when the task is awaited.
    [[noreturn]] static void unused() { throw NetworkError::noConnection(); }
};

// The library model as the sheets see it: creates and imports scripted, held when asked.
class FakeSharing final : public LibrarySharing {
public:
    explicit FakeSharing(FeedbackCenter *feedback)
        : m_feedback(feedback)
    {
    }

    FakeShareApi client;
    std::optional<ShareLibraryResult> created; // none: the create fails (the model toasts)
    std::optional<ShareImportResult> imported; // none: the import fails
    bool holdNext = false;
    std::deque<SharingGate> held;
    QList<std::pair<QString, bool>> creates;
    QStringList imports;

    // api() is const, but the client's calls change its records, so the const has to be cast away.
    LibraryApiClienting &api() const override { return const_cast<FakeShareApi &>(client); }
    FeedbackCenter *feedbackCenter() const override { return m_feedback; }
    QCoro::Task<std::optional<ShareLibraryResult>> createShare(QString groupID, bool singleUse) override
    {
        creates.append({ groupID, singleUse });
        co_await maybeHold();
        // Answering with a copy keeps created filled, so one script serves several presses, such
        // as a single-use create followed by a long-lived one.
        std::optional<ShareLibraryResult> answer = created;
        co_return answer;
    }
    QCoro::Task<ShareImportResult> importShare(QString code) override
    {
        imports.append(code);
        co_await maybeHold();
        // The code is already recorded by now, so a failed import and its retry leave two entries.
        if (!imported)
            throw NetworkError::httpStatus(410);
        ShareImportResult answer = *imported;
        co_return answer;
    }

private:
    QCoro::Task<> maybeHold()
    {
        if (!holdNext)
            co_return;
        held.emplace_back();
        const QFuture<void> passage = held.back().passage();
        co_await passage;
    }

    FeedbackCenter *m_feedback;
};

// The model and the screen's toast centre, built before the QML loader and gone after it, so no view
// outlives what it shows.
struct SharingParts {
    // Members are built in this order and each needs the one before it: the feedback centre takes
    // the clock, the model takes the feedback centre.
    ManualClock clock;
    FeedbackCenter feedback { clock };
    FakeSharing sharing { &feedback };
};

// The sharing sheets loaded for real over the fake model.
class SharingSheetTest : public SharingParts, public DesignSystemQmlTest {
protected:
    QQuickItem *sheet = nullptr;

    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        // The clipboard is shared by the whole process, so text copied by an earlier test would
        // otherwise still be there.
        QGuiApplication::clipboard()->clear();
    }

    static QUrl sheetUrl(const char *file)
    {
        return QUrl(QStringLiteral("qrc:/Lexo/Features/Sharing/") + QString::fromLatin1(file));
    }
    void open(const char *file, QVariantMap properties, int width = 440, int height = 560)
    {
        // The sheet takes the model as a plain QObject. The key is set last, so it replaces a
        // viewModel passed in properties.
        properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(static_cast<QObject *>(&sharing)));
        sheet = loader.loadItem(sheetUrl(file), properties, width, height);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        // The spy needs the loaded sheet, so it counts from here on; a dismissal during loading
        // would not show.
        dismissed = std::make_unique<QSignalSpy>(sheet, SIGNAL(dismissed()));
        settle();
    }
    // The window as tall as the sheet, then its picture.
    void shot(const QString &state)
    {
        settle();
        // A Column sizes itself on polish: read the sheet's height once what the last step showed is laid out.
        QQuickTest::qWaitForPolish(loader.window(), 2000);
        const QSize before = loader.window()->size();
        // Rounded up so that the last pixel row isn't cut off, and at least 200: an implicit
        // height of 312.4 gives 313, one of 150 gives 200.
        const int height = std::max(200, int(std::ceil(sheet->implicitHeight())));
        loader.window()->resize(before.width(), height);
        sheet->setHeight(height);
        settle();
        capture(state);
        // The old size comes back so that later clicks and layout checks in the same test run at
        // the size the sheet was opened with.
        loader.window()->resize(before);
        sheet->setHeight(before.height());
        settle();
    }
    [[nodiscard]] QString text(const char *objectName) const { return find(objectName)->property("text").toString(); }
    [[nodiscard]] QStringList toasts() const
    {
        QStringList messages;
        // Messages keep the row order of the feedback model, and the tests take the last one as
        // the newest.
        for (int row = 0; row < feedback.rowCount(); ++row)
            messages.append(feedback.data(feedback.index(row), FeedbackCenter::MessageRole).toString());
        return messages;
    }

    // Null until open has loaded a sheet.
    std::unique_ptr<QSignalSpy> dismissed;
};

} // namespace lexo::test
