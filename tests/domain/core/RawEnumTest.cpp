/*
 * Checks that a RawEnum specialisation drives the mapping from enumerator to text and back, with
 * texts that differ from the enumerator names.
 */
#include "domain/core/RawEnum.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {
enum class Sample { lower, upper };
}
template <> struct RawEnum<Sample> {
    static constexpr std::u16string_view name = u"Sample";
    static constexpr std::pair<Sample, std::u16string_view> cases[]
        = { { Sample::lower, u"en-US" }, { Sample::upper, u"zh" } };
};
} // namespace lexo

namespace lexo {
namespace {

TEST(RawEnum, RoundTripsAndMatchesCaseSensitively)
{
    EXPECT_EQ(rawValue(Sample::lower), QStringLiteral("en-US"));
    EXPECT_EQ(fromRawValue<Sample>(u"zh"), Sample::upper);
    // Lookup is exact: this differs from en-US in case alone and still gives nullopt.
    EXPECT_EQ(fromRawValue<Sample>(u"en-us"), std::nullopt);
    EXPECT_EQ(fromRawValue<Sample>(u""), std::nullopt);
    EXPECT_EQ(rawEnumName<Sample>(), QStringLiteral("Sample"));
}

} // namespace
} // namespace lexo
