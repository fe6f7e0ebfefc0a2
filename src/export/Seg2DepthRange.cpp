/*
 * Turns a run's depth span and the typed start and end into the set of traces to export.
 * ProposeSeg2Range offers the whole span, shortened when it would hold too many traces.
 * CheckSeg2Range rounds the entries, has CheckOrder test them against the span, then looks up the
 * written depths between them. Its answer is a refusal with a message, a selection, or an alert
 * with a closer end depth. Nothing is kept between calls, so changed entries need a new check.
 */
#include "export/Seg2DepthRange.h"

#include <algorithm>
#include <cmath>

#include "export/Seg2Layout.h"
#include "header/MeasuredDepth.h"
#include "settings/NumberText.h"

namespace {

std::string MaximalText(double maximum)
{
    return "Maximal " + FormatWithFixedFormat(maximum, "%#.3f") + "m by SG2 exportation file !!!";
}

// The dialog shows a depth to the millimetre.
constexpr int kShownDecimals = 3;

double ToMillimetres(double depth)
{
    return ShownDepthMm(depth, kShownDecimals) / 1000.0;
}

Seg2Selection WindowOf(double start, double end)
{
    // Sorting the two depths lets the same window serve runs in either direction.
    Seg2Selection window;
    window.lowMm = ShownDepthMm(std::min(start, end), kShownDecimals);
    window.highMm = ShownDepthMm(std::max(start, end), kShownDecimals);
    return window;
}

// A start or end passed here is the value to put in place of the entry; an empty one offers no
// replacement. The selection stays unset.
Seg2RangeAnswer Refuse(std::string message, std::optional<double> start, std::optional<double> end)
{
    Seg2RangeAnswer answer;
    answer.message = std::move(message);
    answer.start = start;
    answer.end = end;
    return answer;
}

// The order and the limits of the entries, for a run logged downwards (the
// last depth above the first) or upwards.
std::optional<Seg2RangeAnswer> CheckOrder(const Seg2DepthSpan& span, double start, double end)
{
    const std::string after = "the Beginning is after end depth !!!";
    if (span.last <= span.first) {
        if (start > span.first) {
            return Refuse("Set beginnig at max : " + FormatWithFixedFormat(span.first, "%####.3f"),
                          span.first, {});
        }
        if (end < span.last) {
            return Refuse("Set end at min : " + FormatWithFixedFormat(span.last, "%####.3f"), {}, span.last);
        }
        // This also catches a start beyond the far end: in a run from 100 to 20, a start of 10
        // passes the first test, but an end of at least 20 then fails here.
        if (end >= start) {
            return Refuse(after, span.first, span.last);
        }
        return std::nullopt;
    }
    if (start < span.first) {
        return Refuse("Set beginnig at min : " + FormatWithFixedFormat(span.first, "%####.3f"), span.first,
                      {});
    }
    if (end > span.last) {
        return Refuse("Set End at max : " + FormatWithFixedFormat(span.last, "%####.3f"), {}, span.last);
    }
    if (end <= start) {
        return Refuse(after, span.first, span.last);
    }
    return std::nullopt;
}

} // namespace

Seg2RangeProposal ProposeSeg2Range(const Seg2DepthSpan& span)
{
    const double step = std::fabs(span.step);
    Seg2RangeProposal proposal;
    proposal.start = span.first;
    proposal.end = span.last;
    proposal.info = "Logging Depth : " + FormatWithFixedFormat(span.first, "%####.3f") + "m to " +
                    FormatWithFixedFormat(span.last, "%####.3f") + "m";
    // A step of 0 skips the limit, which also avoids dividing by it.
    if (step > 0.0 && std::fabs(span.last - span.first) / step > static_cast<double>(kSeg2MaxTraces)) {
        // Rounded up to a whole metre: a step of 0.0033 m gives 52.8, so 53 m.
        const double maximum = std::ceil(step * 16000.0);
        proposal.alert = MaximalText(maximum);
        proposal.end = span.last > span.first ? span.first + maximum : span.first - maximum;
    }
    return proposal;
}

Seg2RangeAnswer CheckSeg2Range(const Seg2DepthSpan& span, double startEntry, double endEntry)
{
    // Both entries are rounded before any test, so the order check and the window work from the
    // same figures.
    const double start = ToMillimetres(startEntry);
    const double end = ToMillimetres(endEntry);
    if (auto refused = CheckOrder(span, start, end)) {
        return *refused;
    }
    // The traces written between the two depths as the dialog shows them,
    // both ends included, as the LAS export's From and To take its lines.
    const Seg2Selection window = WindowOf(start, end);
    const auto inside = [&window](std::int32_t writtenMm) { return window.Holds(writtenMm); };
    const auto firstInside = std::find_if(span.writtenMm.begin(), span.writtenMm.end(), inside);
    if (firstInside == span.writtenMm.end()) {
        return Refuse(kSeg2NoTraceInRangeText, {}, {});
    }
    // Searched from the back; base() points one past the match, hence the minus one. A match is
    // certain, as the forward search found one. Traces between the two ends count even if their
    // own depth lies outside the window: matches at 3 and 7 give 5 traces.
    const auto lastInside = std::find_if(span.writtenMm.rbegin(), span.writtenMm.rend(), inside).base() - 1;
    const auto count = static_cast<std::size_t>(lastInside - firstInside + 1);
    Seg2RangeAnswer answer;
    if (count <= kSeg2MaxSetTraces) {
        answer.selection = window;
        answer.selection->start = static_cast<std::size_t>(firstInside - span.writtenMm.begin());
        answer.selection->count = count;
        return answer;
    }
    const double step = std::fabs(span.step);
    const double maximum = std::ceil(step * 16000.0 * 1000.0) / 1000.0;
    answer.alert = MaximalText(maximum);
    // Too many traces: no selection is set, and the new end lies the maximum away from the start
    // on the side the user chose. A start of 100 with a maximum of 80 gives 20 or 180.
    answer.end = end <= start ? start - maximum : start + maximum;
    return answer;
}
