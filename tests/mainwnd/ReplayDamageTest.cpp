/*
 * Replays run files that are damaged, empty or paired with an unusable header, and checks the
 * message, the records shown and the player's state afterwards. Damaged spoils a sound run of five
 * records, WriteRun stores the bytes with a header, and PlayToTheEnd opens and plays the result.
 * The tests read the message boxes from boxes_ and the depths shown from shown_; loops over
 * several runs renew or clear both, so that the counts belong to one run.
 */
#include "ReplayFixture.h"
#include "platform/MessageBox.h"
#include "support/ConditionWait.h"

namespace {

constexpr int kGoodRecords = 5;
constexpr std::size_t kRecordBytes = 540; // with a 512-byte block

// Longer than one record of 540 bytes. The same bytes are reported as a cut record at the end of
// the file, but as a damaged one when good records follow.
const std::string kGarbage = std::string(700, '\x5A');

struct DamagedRun
{
    const char* name;
    std::string bytes;
    int recordsShown; // before the damage
    const char* message;
};

// A kind not named here, such as "none", returns the run whole.
std::string Damaged(const char* what)
{
    std::string run = ReplayRecords(kGoodRecords);
    const std::string kind = what;
    if (kind == "cut") {
        // Cuts 270 of the 2700 bytes, which leaves four whole records and half of the fifth.
        run.resize(run.size() - kRecordBytes / 2);
    } else if (kind == "garbage-end") {
        run += kGarbage;
    } else if (kind == "garbage-middle") {
        // Goes in at byte 1080, right after the second record, so records 0 and 1 stay whole.
        run.insert(2 * kRecordBytes, kGarbage);
    } else if (kind == "checksum") {
        // Flips one bit in the third record, at byte 1180. The file keeps its length and its
        // record boundaries.
        run[2 * kRecordBytes + 100] ^= 0x40;
    }
    return run;
}

class ReplayDamageTest : public ReplayTest
{
protected:
    // Plays the run at the fastest pace to its end.
    void PlayToTheEnd(const std::string& run)
    {
        shown_.clear();
        OpenRun(run);
        // Opening has to succeed even for a damaged run, since the damage is reported during play.
        // Last() is evaluated only when the check fails, and then there is a box to read.
        ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
        ASSERT_TRUE(WaitShown(1));
        // Opening the run already shows a record. It is dropped, so that shown_ holds just what
        // Play brings, from depth 0 on.
        shown_.clear();
        MoveSlider(QAbstractSlider::SliderToMaximum);
        Bar().OnBnClickedPlay();
        ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
        ASSERT_TRUE(WaitPlayerEnded());
    }
};

// A damaged run plays up to its damage and ends there with what happened.
TEST_F(ReplayDamageTest, ADamagedRunEndsAtTheDamageWithItsMessage)
{
    const char* cut = "The run data file ends with a cut record: replay ended.";
    const char* damaged = "The run data file holds a damaged record: replay ended.";
    const DamagedRun runs[] = {
        {"cut", Damaged("cut"), kGoodRecords - 1, cut},
        {"garbage-end", Damaged("garbage-end"), kGoodRecords, cut},
        {"garbage-middle", Damaged("garbage-middle"), 2, damaged},
        {"checksum", Damaged("checksum"), 2, damaged},
    };
    for (const DamagedRun& run : runs) {
        SCOPED_TRACE(run.name);
        boxes_ = std::make_unique<MessageBoxRecorder>();
        PlayToTheEnd(WriteRun(run.name, run.bytes, ReplayHeaderText("10")));
        ASSERT_TRUE(WaitFor([&] { return boxes_->Count() == 1; }));
        EXPECT_EQ(boxes_->Last().text, run.message);
        EXPECT_EQ(boxes_->Last().flags & MB_ICONSTOP, static_cast<unsigned>(MB_ICONSTOP));
        // Lets events still queued for the display arrive before the depths are compared.
        QApplication::processEvents();
        // Two records shown means depths 0 to 1; the cut run shows four, 0 to 3.
        EXPECT_EQ(shown_, Depths(0, run.recordsShown - 1));
        EXPECT_FALSE(theApp.pStateFlags->playerRunning);
        EXPECT_FALSE(theApp.pStateFlags->playerMode);
        // The read position has to be back at the start after the damage ended the replay.
        EXPECT_EQ(theApp.run.readPos, 0);
    }
}

// An undamaged run plays to its end without a word.
TEST_F(ReplayDamageTest, AWholeRunEndsSilently)
{
    PlayToTheEnd(WriteRun("whole", Damaged("none"), ReplayHeaderText("10")));
    ASSERT_TRUE(WaitShown(kGoodRecords));
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
}

// A run data file of 0 bytes is refused when it is opened, saying why.
TEST_F(ReplayDamageTest, AnEmptyRunIsRefusedAsHoldingNoRecord)
{
    OpenRun(WriteRun("empty", "", ReplayHeaderText("10")));
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, "The run data file holds no record: nothing to replay.");
    EXPECT_EQ(boxes_->Last().flags & MB_ICONEXCLAMATION, static_cast<unsigned>(MB_ICONEXCLAMATION));
    // A refused file must not leave the program in replay mode, and Play stays disabled.
    EXPECT_FALSE(theApp.pStateFlags->replayMode);
    EXPECT_FALSE(theApp.pStateFlags->playerMode);
    EXPECT_FALSE(Bar().IsDlgItemEnabled(ProbeControlId::Play));
}

struct BadHeader
{
    const char* name;
    std::string header;
    const char* message;
};

// A header whose step cannot pace a replay is refused before any record is
// played: at the opening, or at Play for a step no run could have.
TEST_F(ReplayDamageTest, ARunWithABadHeaderIsRefusedBeforePlaying)
{
    // Text such as "deep" gets the same message as 0, so a step that is no number counts as not
    // above 0. Without sections, the missing RecMode is reported instead of the step.
    const BadHeader headers[] = {
        {"zero", ReplayHeaderText("0"), "Invalid Header File !!!\nzero.hed: step and scale must be above 0."},
        {"negative", ReplayHeaderText("-10"),
         "Invalid Header File !!!\nnegative.hed: step and scale must be above 0."},
        {"text", ReplayHeaderText("deep"),
         "Invalid Header File !!!\ntext.hed: step and scale must be above 0."},
        {"nosections", "step=10\r\n",
         "Invalid Header File !!!\nnosections.hed: no value for \"RecMode\" in [General]."},
        {"huge", ReplayHeaderText("2000000000"),
         "Invalid Header File !!!\nThe run's step 2000000000 cannot be replayed."},
    };
    OpenWindow();
    for (const BadHeader& bad : headers) {
        SCOPED_TRACE(bad.name);
        boxes_ = std::make_unique<MessageBoxRecorder>();
        shown_.clear();
        OpenRun(WriteRun(bad.name, ReplayRecords(3), bad.header));
        // Player mode after opening means the header was accepted there, so the refusal has to
        // come from Play. The record shown by opening is cleared first, or the last check would
        // count it as played.
        if (theApp.pStateFlags->playerMode) {
            QApplication::processEvents();
            shown_.clear();
            Bar().OnBnClickedPlay();
        }
        ASSERT_EQ(boxes_->Count(), 1u);
        EXPECT_EQ(boxes_->Last().text, bad.message);
        EXPECT_FALSE(theApp.pStateFlags->playerRunning);
        const auto player = Bar().Player();
        // A refusal may leave no player at all or one that has already ended.
        EXPECT_TRUE(!player || player->HasEnded());
        QApplication::processEvents();
        EXPECT_TRUE(shown_.empty());
    }
}

} // namespace
