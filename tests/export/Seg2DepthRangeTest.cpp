/*
 * Checks how a depth range for the SEG-2 export is proposed, answered and turned into traces.
 * ProposeSeg2Range gives the range the dialog starts with, CheckSeg2Range either accepts what was
 * typed as a selection of traces or returns texts and corrected depths, and Seg2TraceRange fits a
 * selection to the traces there are and to what a file can hold. A span carries its direction in
 * the sign of its step, so runs logged upwards go through the same checks with the comparisons
 * turned round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "export/Seg2DepthRange.h"

namespace {

// Traces written every `step` m from `first` to `last`.
Seg2DepthSpan EvenSpan(double first, double last, double step)
{
    Seg2DepthSpan span{first, last, step, {}};
    // A step of 0 stands for a single trace and must not be divided by. Rounding keeps the last
    // trace when the quotient comes out just below a whole number: 100 m at 0.1 m is 1000 steps
    // and 1001 traces.
    const long long steps = step == 0.0 ? 0 : std::llround((last - first) / step);
    for (long long i = 0; i <= steps; ++i) {
        span.writtenMm.push_back(static_cast<std::int32_t>(std::llround((first + i * step) * 1000)));
    }
    return span;
}

struct ProposalCase
{
    Seg2DepthSpan span;
    double end;
    const char* alert;
};

struct AnswerCase
{
    const char* what;
    Seg2DepthSpan span;
    double start;
    double end;
    std::optional<std::size_t> index; // set: accepted
    std::size_t count;
    // The message refuses a range that does not fit the run, the alert one that is too long for a
    // file. An accepted range leaves both empty.
    const char* message;
    // The corrected depths for the two edit fields; an empty one leaves what was typed.
    std::optional<double> startEdit;
    std::optional<double> endEdit;
    const char* alert;
};

} // namespace

TEST(Seg2DepthRange, TheFirstProposalIsTheWholeRunUnlessAFileCannotHoldIt)
{
    // A run of up to 16382 steps is proposed whole, but a longer one is cut to 16000 steps: at 0.1
    // m that is 1600 m, so 100 to 2000 m ends at 1700 and 2000 to 100 m at 400. The spans list no
    // written depths, as first, last and step are enough for the proposal.
    const ProposalCase cases[] = {
        {{100.0, 200.0, 0.1, {}}, 200.0, ""},
        {{100.0, 2000.0, 0.1, {}}, 1700.0, "Maximal 1600.000m by SG2 exportation file !!!"},
        {{2000.0, 100.0, -0.1, {}}, 400.0, "Maximal 1600.000m by SG2 exportation file !!!"}, // logged upwards
        {{100.0, 1738.2, 0.1, {}}, 1738.2, ""}, // 16382 steps: still whole
        {{100.0, 100.0, 0.0, {}}, 100.0, ""},   // a single record
        // 62.5 m rounded up to whole metres here, to millimetres by "Set"
        {{0.0, 100.0, 0.00390625, {}}, 63.0, "Maximal 63.000m by SG2 exportation file !!!"},
    };
    for (const ProposalCase& c : cases) {
        const Seg2RangeProposal proposal = ProposeSeg2Range(c.span);
        EXPECT_DOUBLE_EQ(proposal.start, c.span.first);
        EXPECT_NEAR(proposal.end, c.end, 1e-9) << c.span.first << " to " << c.span.last;
        EXPECT_EQ(proposal.alert, c.alert) << c.span.first << " to " << c.span.last;
    }
    EXPECT_EQ(ProposeSeg2Range({100.0, 200.5, 0.1, {}}).info, "Logging Depth : 100.000m to 200.500m");
}

TEST(Seg2DepthRange, SetAcceptsARangeInsideTheRunOrSaysWhatToMend)
{
    // Trace i lies at 100 + 0.1 i metres. 120 to 130 m is therefore index 200 and 101 traces, and
    // 120.05 to 120.25 m holds only the traces at 120.1 and 120.2, from index 201.
    const Seg2DepthSpan down = EvenSpan(100.0, 200.0, 0.1);
    // Here a valid start is the deeper depth: 450 m is index (500 - 450) / 0.1 = 500, and 501
    // traces lead to 400 m.
    const Seg2DepthSpan up = EvenSpan(500.0, 100.0, -0.1);
    // Equal depths count as the wrong order, so the range of a single record gets the same answer
    // as a reversed one.
    const Seg2DepthSpan single = EvenSpan(100.0, 100.0, 0.0);
    const char* const after = "the Beginning is after end depth !!!";
    const char* const none = "No record of the run lies in the chosen depth range !!!";
    // Both ends are in, as the LAS export's From and To take them.
    const AnswerCase cases[] = {
        {"start rounds to the millimetre", down, 100.0004, 120.0, 0, 201, "", {}, {}, ""},
        {"inside", down, 120.0, 130.0, 200, 101, "", {}, {}, ""},
        {"between traces", down, 120.05, 120.25, 201, 2, "", {}, {}, ""},
        {"no trace between", down, 120.01, 120.09, {}, 0, none, {}, {}, ""},
        {"start above the run", down, 99.9, 120.0, {}, 0, "Set beginnig at min : 100.000", 100.0, {}, ""},
        {"end below the run", down, 110.0, 200.5, {}, 0, "Set End at max : 200.000", {}, 200.0, ""},
        {"empty", down, 150.0, 150.0, {}, 0, after, 100.0, 200.0, ""},
        {"reversed", down, 150.0, 120.0, {}, 0, after, 100.0, 200.0, ""},
        {"logged upwards", up, 450.0, 400.0, 500, 501, "", {}, {}, ""},
        {"upwards, start below", up, 501.0, 400.0, {}, 0, "Set beginnig at max : 500.000", 500.0, {}, ""},
        {"upwards, end above", up, 450.0, 99.0, {}, 0, "Set end at min : 100.000", {}, 100.0, ""},
        {"upwards, reversed", up, 400.0, 450.0, {}, 0, after, 500.0, 100.0, ""},
        {"single record", single, 100.0, 100.0, {}, 0, after, 100.0, 100.0, ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Seg2RangeAnswer answer = CheckSeg2Range(c.span, c.start, c.end);
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(answer.start, c.startEdit);
        EXPECT_EQ(answer.end, c.endEdit);
        EXPECT_EQ(answer.alert, c.alert);
        // Has to stop the test on a mismatch, since the selection is dereferenced below.
        ASSERT_EQ(answer.selection.has_value(), c.index.has_value());
        if (c.index) {
            EXPECT_EQ(answer.selection->start, *c.index);
            EXPECT_EQ(answer.selection->count, c.count);
        }
    }
}

TEST(Seg2DepthRange, SetRefusesMoreThan16380TracesAndCutsTheEnd)
{
    const Seg2DepthSpan down = EvenSpan(0.0, 3000.0, 0.1);
    // 1637.9 m is 16379 steps and so 16380 traces, the most that is accepted; the next 0.1 m is
    // one too many.
    const Seg2RangeAnswer most = CheckSeg2Range(down, 0.0, 1637.9);
    ASSERT_TRUE(most.selection.has_value());
    EXPECT_EQ(most.selection->count, 16380u);

    const Seg2RangeAnswer tooMany = CheckSeg2Range(down, 0.0, 1638.0);
    EXPECT_FALSE(tooMany.selection.has_value());
    EXPECT_EQ(tooMany.message, "");
    EXPECT_EQ(tooMany.alert, "Maximal 1600.000m by SG2 exportation file !!!");
    ASSERT_TRUE(tooMany.end.has_value());
    // The end goes back to 16000 steps from the start, not to the longest range that would have
    // been accepted.
    EXPECT_DOUBLE_EQ(*tooMany.end, 1600.0);

    // Upwards the 1600 m are taken off the start: 2500 - 1600 = 900.
    const Seg2RangeAnswer upwards = CheckSeg2Range(EvenSpan(3000.0, 0.0, -0.1), 2500.0, 100.0);
    ASSERT_TRUE(upwards.end.has_value());
    EXPECT_DOUBLE_EQ(*upwards.end, 900.0);

    // 80 m at this step is 20480 steps. The limit of 16000 x 0.00390625 = 62.5 m is kept to the
    // millimetre, where the first proposal rounds it up to 63.
    const Seg2RangeAnswer fine = CheckSeg2Range(EvenSpan(0.0, 100.0, 0.00390625), 0.0, 80.0);
    EXPECT_EQ(fine.alert, "Maximal 62.500m by SG2 exportation file !!!");
    ASSERT_TRUE(fine.end.has_value());
    EXPECT_DOUBLE_EQ(*fine.end, 62.5);
}

// A run whose depth went back and forth: "Set" keeps the traces from the
// first written inside the range to the last, and of those only the ones
// inside it are written.
TEST(Seg2DepthRange, SetWritesOnlyTheTracesInsideTheRange)
{
    Seg2DepthSpan span{9.5, 9.7, 0.04, {9500, 9530, 9650, 9580, 9700}};
    // 9530 at index 1 is the first depth inside and 9580 at index 3 the last, so the selection
    // counts 3 traces. The 9650 between them is part of that count, and only Holds keeps it out of
    // the file.
    const Seg2RangeAnswer answer = CheckSeg2Range(span, 9.53, 9.6);
    ASSERT_TRUE(answer.selection.has_value());
    EXPECT_EQ(answer.selection->start, 1u);
    EXPECT_EQ(answer.selection->count, 3u);
    EXPECT_TRUE(answer.selection->Holds(9530));
    EXPECT_FALSE(answer.selection->Holds(9650));
    EXPECT_TRUE(answer.selection->Holds(9580));
    // The end belongs to the range, compared in whole millimetres.
    EXPECT_TRUE(answer.selection->Holds(9600));
    EXPECT_FALSE(answer.selection->Holds(9601));
}

TEST(Seg2DepthRange, TheTracesWrittenStayInsideTheRunAndAFile)
{
    struct Case
    {
        std::optional<Seg2Selection> chosen;
        std::size_t traces;
        std::size_t start;
        std::size_t count;
    };
    // The start is held to the number of traces, then the count to what is left behind it and to
    // 16383. At 4 bytes for each trace pointer, 16383 traces need 65532 bytes; one more would no
    // longer fit the 16-bit size of the pointer block.
    const Case cases[] = {
        {{}, 10, 0, 10}, // "All"
        {Seg2Selection{2, 3}, 10, 2, 3},
        {Seg2Selection{8, 5}, 10, 8, 2}, // past the end: up to the end
        {Seg2Selection{12, 1}, 10, 10, 0},
        {{}, 20000, 0, 16383}, // a file holds 16383 traces
        {Seg2Selection{100, 16380}, 20000, 100, 16380},
        {Seg2Selection{100, 20000}, 20000, 100, 16383},
    };
    for (const Case& c : cases) {
        const Seg2Selection range = Seg2TraceRange(c.chosen, c.traces);
        EXPECT_EQ(range.start, c.start);
        EXPECT_EQ(range.count, c.count);
    }
}
