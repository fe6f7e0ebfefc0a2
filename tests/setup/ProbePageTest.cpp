/*
 * Checks that a choice in the probe page's sonde list reaches beyond the page, to the scope
 * window's title and the shared sonde table.
 */
#include "SetupPageFixture.h"
#include "platform/Controls.h"
#include "resources/ProbePageIds.h"
#include "setup/PProbeDlg.h"
#include "setup/PropertyLoggerDlg.h"

namespace {

class ProbePage : public CPProbeDlg
{
public:
    using CPProbeDlg::CPProbeDlg;
    using CPProbeDlg::OnControlNotify;
};

class ProbePageTest : public SetupPageTest
{
};

TEST_F(ProbePageTest, ChoosingASondeTitlesTheScopeWindowAndMakesTheSlotCurrent)
{
    CZEV_Dlg& window = OpenWindow();
    ASSERT_NE(window.scope, nullptr);
    // A known title first, so the later comparison proves that the choice set it.
    window.scope->setWindowTitle("untitled");
    // Slot 1 gets its serial number before the page is built; choosing it must copy 345 into the
    // table's current values.
    UpdateSondes([](SondeTable& sondes) { sondes.records[1].SerialNumber = 345; });
    ProbePage page(window.loggerSetup->Prefs(), window.usb);
    page.SetServices(window.SetupPageServices());
    ASSERT_TRUE(page.Create(host_.get()));

    CComboBox(page.GetDlgItem(ProbePageId::Sonde)).SetCurSel(1);
    page.OnControlNotify(ProbePageId::Sonde, CBN_SELCHANGE);
    EXPECT_EQ(window.scope->windowTitle().toStdString(), "Gamma spectral");
    EXPECT_EQ(SnapshotSondes().currentIndex, 1);
    EXPECT_EQ(SnapshotSondes().serialNumber, 345);
}

} // namespace
