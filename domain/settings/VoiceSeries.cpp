/*
 * Offers the voice series in a fixed order, leaving out wavenet and standard when limited.
 */
#include "domain/settings/VoiceSeries.h"

namespace lexo {

QList<VoiceSeries> voiceSeriesChoices(bool limited)
{
    if (limited)
        return { VoiceSeries::journey, VoiceSeries::neural2 };
    return { VoiceSeries::journey, VoiceSeries::neural2, VoiceSeries::wavenet, VoiceSeries::standard };
}

} // namespace lexo
