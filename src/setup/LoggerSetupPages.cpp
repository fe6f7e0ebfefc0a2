#include <memory>

#include "setup/PAcquisitionDlg.h"
#include "setup/PCommDlg.h"
#include "setup/PropertyLoggerDlg.h"

// The communication and acquisition tabs take their pages here, where those
// pages' own headers are included.
void AddCommAndAcquisitionPages(CPropertyLoggerDlg& window)
{
    auto comm = std::make_unique<CPCommDlg>();
    auto acquisition = std::make_unique<CPAcquisitionDlg>();
    comm->SetServices(window.pageServices);
    acquisition->SetServices(window.pageServices);
    CPCommDlg* commPage = comm.get();
    window.AddPage(CPropertyLoggerDlg::CommTab, std::move(comm),
                   {nullptr, nullptr, [commPage] { commPage->ShowReadback(); }});
    window.AddPage(CPropertyLoggerDlg::AcquisitionTab, std::move(acquisition));
}
