/*
 * Moves well header values between the header block and the controls of five dialog pages. Four
 * pages keep a constant table pairing a control with a member of the block; LoadFields hands it to
 * LoadTable and StoreFields hands the same table to StoreTable, so both directions cover the same
 * fields. The run number travels beside the tables on two pages. The remarks page has no table: it
 * joins and splits one text, and its StoreFields is the one that can return false.
 */
#include "ui/headerdlg/HeaderPages.h"

#include "platform/MessageBox.h"
#include "resources/HeaderPageIds.h"
#include "ui/headerdlg/RemarksText.h"

using namespace HeaderPageId;
using B = WellHeaderBlock;

namespace {

// Also applied to the casing weight, so a change here reaches more than lengths.
constexpr short kLengthDecimals = 3;
constexpr short kTemperatureDecimals = 2;

} // namespace

CHCompagnyDlg::CHCompagnyDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent)
    : CHeaderPage(kClientPageTemplateId, block, logo, parent)
{
}

namespace {
// The State control is bound to the member Location; the other rows join a control and a member of
// the same name.
constexpr CHeaderPage::PageField kClientFields[] = {
    CHeaderPage::Text(Project, &B::Project),
    CHeaderPage::Text(LogName, &B::LogName),
    CHeaderPage::Text(Company, &B::Company),
    CHeaderPage::Text(Wellname, &B::Wellname),
    CHeaderPage::Text(Fieldname, &B::Fieldname),
    CHeaderPage::Text(Country, &B::Country),
    CHeaderPage::Text(State, &B::Location),
    CHeaderPage::Text(Latitude, &B::Latitude),
    CHeaderPage::Text(Longitude, &B::Longitude),
    CHeaderPage::Text(OtherServices1, &B::OtherServices1),
    CHeaderPage::Text(OtherServices2, &B::OtherServices2),
    CHeaderPage::Text(OtherServices3, &B::OtherServices3),
    CHeaderPage::Text(OtherServices4, &B::OtherServices4),
    CHeaderPage::Text(OtherServices5, &B::OtherServices5),
};
} // namespace

bool CHCompagnyDlg::LoadFields()
{
    LoadTable(kClientFields);
    return true;
}

bool CHCompagnyDlg::StoreFields()
{
    StoreTable(kClientFields);
    return true;
}

CHWeelDatumDlg::CHWeelDatumDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent)
    : CHeaderPage(kDatumPageTemplateId, block, logo, parent)
{
}

namespace {
// Each control stores the key its label names.
constexpr CHeaderPage::PageField kDatumFields[] = {
    CHeaderPage::Text(PermanentDatum, &B::PermanentDatum),
    CHeaderPage::Text(Elevation, &B::Elevation),
    CHeaderPage::Text(LogDatum, &B::LogDatum),
    CHeaderPage::Text(DrillingDatum, &B::DrillDatum),
    CHeaderPage::Real(KellyBushing, &B::KellyBushing, kLengthDecimals, false),
    CHeaderPage::Real(DrillFloor, &B::DrillFloor, kLengthDecimals, false),
    CHeaderPage::Real(GroundLevel, &B::GroundLevel, kLengthDecimals, false),
};
} // namespace

bool CHWeelDatumDlg::LoadFields()
{
    // The three heights are listed without blankIfZero, so a height of 0 shows as a number, not as
    // an empty field.
    LoadTable(kDatumFields);
    return true;
}

bool CHWeelDatumDlg::StoreFields()
{
    StoreTable(kDatumFields);
    // StoreTable reports no result, so a number that cannot be read does not keep the page from
    // returning true.
    return true;
}

CHGroundDlg::CHGroundDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent)
    : CHeaderPage(kRunPageTemplateId, block, logo, parent)
{
}

namespace {
// The four depths show as empty fields at 0, while a maximum temperature of 0 shows as a number.
constexpr CHeaderPage::PageField kRunFields[] = {
    CHeaderPage::Text(Date, &B::Date),
    CHeaderPage::Text(LogType, &B::LogType1),
    CHeaderPage::Real(DepthDriller, &B::DepthDriller1, kLengthDecimals, true),
    CHeaderPage::Real(DepthLogger, &B::DepthLogger1, kLengthDecimals, true),
    CHeaderPage::Real(Deepest, &B::Deepest1, kLengthDecimals, true),
    CHeaderPage::Real(Shallow, &B::Shallow1, kLengthDecimals, true),
    CHeaderPage::Text(Fluid, &B::Fluid1),
    CHeaderPage::Text(Engineer, &B::Engineer1),
    CHeaderPage::Text(Salinity, &B::Salinity1),
    CHeaderPage::Text(FluidDensity, &B::FluidDensity1),
    CHeaderPage::Text(FluidLevel, &B::FluidLevel1),
    CHeaderPage::Real(MaxTemperature, &B::MaxTemperature1, kTemperatureDecimals, false),
    CHeaderPage::Text(RigTime, &B::RigTime1),
    CHeaderPage::Text(Witness, &B::Witness1),
};
} // namespace

bool CHGroundDlg::LoadFields()
{
    // The run number has no row in kRunFields, so it needs this call and its counterpart in
    // StoreFields; keep the two together.
    SetDlgItemNumber(RunNo, block_.RunNo1, -1, -1);
    LoadTable(kRunFields);
    return true;
}

bool CHGroundDlg::StoreFields()
{
    GetDlgItemNumber(RunNo, &block_.RunNo1);
    StoreTable(kRunFields);
    return true;
}

CHRecordDlg::CHRecordDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent)
    : CHeaderPage(kRecordPageTemplateId, block, logo, parent)
{
}

namespace {
constexpr CHeaderPage::PageField kRecordFields[] = {
    CHeaderPage::Real(CasingSize, &B::CasRecSize1, kLengthDecimals, true),
    CHeaderPage::Real(CasingWeight, &B::CasRecWeight1, kLengthDecimals, true),
    CHeaderPage::Real(CasingFrom, &B::CasRecFrom1, kLengthDecimals, true),
    CHeaderPage::Real(CasingTo, &B::CasRecTo1, kLengthDecimals, true),
    CHeaderPage::Real(Bit, &B::BitRec1, kLengthDecimals, true),
    CHeaderPage::Real(BitFrom, &B::BitRecFrom1, kLengthDecimals, true),
    CHeaderPage::Real(BitTo, &B::BitRecTo1, kLengthDecimals, true),
};
} // namespace

bool CHRecordDlg::LoadFields()
{
    SetDlgItemNumber(RunNo, block_.RunNo1, -1, -1);
    LoadTable(kRecordFields);
    return true;
}

bool CHRecordDlg::StoreFields()
{
    // CHGroundDlg stores into the same RunNo1, so when both pages are stored the later one decides
    // the value.
    GetDlgItemNumber(RunNo, &block_.RunNo1);
    StoreTable(kRecordFields);
    return true;
}

CHCommentDlg::CHCommentDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent)
    : CHeaderPage(kRemarksPageTemplateId, block, logo, parent)
{
}

bool CHCommentDlg::LoadFields()
{
    // Empty comments after the first drop out of the text: "A", "", "B" shows as two lines, and
    // storing it again moves "B" into the second comment.
    SetDlgItemText(Remarks, JoinRemarks(CommentsOf(block_)));
    return true;
}

bool CHCommentDlg::StoreFields()
{
    // The whole text is split before the block is touched, which is what lets a refusal leave the
    // comments as they were.
    const std::optional<CommentLines> lines = SplitRemarks(GetDlgItemText(Remarks));
    if (!lines) {
        AfxMessageBox(g_msgTooManyRemarks, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetComments(block_, *lines);
    return true;
}
