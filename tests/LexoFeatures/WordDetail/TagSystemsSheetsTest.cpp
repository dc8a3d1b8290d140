#include "LexoFeatures/WordDetail/TagSystemsSheets.h"
#include "LexoFeatures/WordDetail/TagSystemsSheetState.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/library/TagSystemsService.h"
#include "support/TempFolder.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// QML hands the word's tags over as it got them; one without a list key must not throw out of the
// call into the engine: the sheet opens with the others, owned by the caller.
TEST(TagSystemsSheetsTest, AStateLeavesOutAMalformedTagInsteadOfThrowingIntoQml)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    TagSystemsService tagSystems(defaults);
    const TagSystemsSheets sheets(tagSystems, defaults);
    QObject owner;
    const QVariantList tags { QVariantMap { { QStringLiteral("listKey"), QStringLiteral("core") } },
        QVariantMap { { QStringLiteral("kind"), QStringLiteral("exam") } } };

    TagSystemsSheetState *state = nullptr;
    ASSERT_NO_THROW(state = sheets.make(tags, QStringLiteral("phrase"), &owner));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->parent(), &owner);
}

} // namespace
} // namespace lexo
