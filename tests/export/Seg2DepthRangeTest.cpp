#include <gtest/gtest.h>

#include "export/Seg2DepthRange.h"

namespace {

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
    const char* message;
    std::optional<double> startEdit;
    std::optional<double> endEdit;
    const char* alert;
};

} // namespace

TEST(Seg2DepthRange, TheFirstProposalIsTheWholeRunUnlessAFileCannotHoldIt)
{
    const ProposalCase cases[] = {
        {{100.0, 200.0, 0.1}, 200.0, ""},
        {{100.0, 2000.0, 0.1}, 1700.0, "Maximal 1600.000m by SG2 exportation file !!!"},
        {{2000.0, 100.0, -0.1}, 400.0, "Maximal 1600.000m by SG2 exportation file !!!"}, // logged upwards
        {{100.0, 1738.2, 0.1}, 1738.2, ""}, // 16382 steps: still whole
        {{100.0, 100.0, 0.0}, 100.0, ""},   // a single record
        // 62.5 m rounded up to whole metres here, to millimetres by "Set"
        {{0.0, 100.0, 0.00390625}, 63.0, "Maximal 63.000m by SG2 exportation file !!!"},
    };
    for (const ProposalCase& c : cases) {
        const Seg2RangeProposal proposal = ProposeSeg2Range(c.span);
        EXPECT_DOUBLE_EQ(proposal.start, c.span.first);
        EXPECT_NEAR(proposal.end, c.end, 1e-9) << c.span.first << " to " << c.span.last;
        EXPECT_EQ(proposal.alert, c.alert) << c.span.first << " to " << c.span.last;
    }
    EXPECT_EQ(ProposeSeg2Range({100.0, 200.5, 0.1}).info, "Logging Depth : 100.000m to 200.500m");
}

TEST(Seg2DepthRange, SetAcceptsARangeInsideTheRunOrSaysWhatToMend)
{
    const Seg2DepthSpan down{100.0, 200.0, 0.1};
    const Seg2DepthSpan up{500.0, 100.0, -0.1};
    const Seg2DepthSpan single{100.0, 100.0, 0.0};
    const char* const after = "the Beginning is after end depth !!!";
    const AnswerCase cases[] = {
        {"start rounds to the millimetre", down, 100.0004, 120.0, 0, 200, "", {}, {}, ""},
        {"inside", down, 120.0, 130.0, 200, 100, "", {}, {}, ""},
        {"start above the run", down, 99.9, 120.0, {}, 0, "Set beginnig at min : 100.000", 100.0, {}, ""},
        {"end below the run", down, 110.0, 200.5, {}, 0, "Set End at max : 200.000", {}, 200.0, ""},
        {"empty", down, 150.0, 150.0, {}, 0, after, 100.0, 200.0, ""},
        {"reversed", down, 150.0, 120.0, {}, 0, after, 100.0, 200.0, ""},
        {"logged upwards", up, 450.0, 400.0, 500, 500, "", {}, {}, ""},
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
        ASSERT_EQ(answer.selection.has_value(), c.index.has_value());
        if (c.index) {
            EXPECT_EQ(answer.selection->start, *c.index);
            EXPECT_EQ(answer.selection->count, c.count);
        }
    }
}

TEST(Seg2DepthRange, SetRefusesMoreThan16380TracesAndCutsTheEnd)
{
    const Seg2DepthSpan down{0.0, 3000.0, 0.1};
    const Seg2RangeAnswer most = CheckSeg2Range(down, 0.0, 1638.0);
    ASSERT_TRUE(most.selection.has_value());
    EXPECT_EQ(most.selection->count, 16380u);

    const Seg2RangeAnswer tooMany = CheckSeg2Range(down, 0.0, 1638.1);
    EXPECT_FALSE(tooMany.selection.has_value());
    EXPECT_EQ(tooMany.message, "");
    EXPECT_EQ(tooMany.alert, "Maximal 1600.000m by SG2 exportation file !!!");
    ASSERT_TRUE(tooMany.end.has_value());
    EXPECT_DOUBLE_EQ(*tooMany.end, 1600.0);

    const Seg2RangeAnswer upwards = CheckSeg2Range({3000.0, 0.0, -0.1}, 2500.0, 100.0);
    ASSERT_TRUE(upwards.end.has_value());
    EXPECT_DOUBLE_EQ(*upwards.end, 900.0);

    const Seg2RangeAnswer fine = CheckSeg2Range({0.0, 100.0, 0.00390625}, 0.0, 80.0);
    EXPECT_EQ(fine.alert, "Maximal 62.500m by SG2 exportation file !!!");
    ASSERT_TRUE(fine.end.has_value());
    EXPECT_DOUBLE_EQ(*fine.end, 62.5);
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
