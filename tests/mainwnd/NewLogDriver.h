/*
 * Polls every 5 ms for the active modal dialog, so that a test can call code that blocks in a
 * dialog's event loop and still get it answered. The public flags tell the test afterwards which
 * of the two dialogs came up.
 */
#pragma once
#include <QApplication>
#include <QTimer>
#include <string>

#include <gtest/gtest.h>

#include "resources/HeaderPageIds.h"
#include "resources/RecordingModeIds.h"
#include "ui/dialogs/RecordingModeDlg.h"
#include "ui/headerdlg/HeaderDlg.h"

// Answers the modal dialogs of the new-log chain as they come up: the
// recording mode chosen, then a company typed into the header and saved.
class ModalDriver
{
public:
    ModalDriver(int radio, std::string company) : radio_(radio), company_(std::move(company))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
        timer_.start(5);
    }
    bool modeAnswered = false;
    bool headerAnswered = false;

private:
    void Step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* mode = qobject_cast<CPRecordingMode*>(modal); mode != nullptr && !modeAnswered) {
            // Set before OnOK, so that a tick arriving while the handler still runs does not
            // answer the same dialog twice.
            modeAnswered = true;
            mode->CheckRadioButton(RecordingModeId::TimeMode, RecordingModeId::StackingMode, radio_);
            mode->OnOK();
        } else if (auto* header = qobject_cast<CHeaderDlg*>(modal); header != nullptr && !headerAnswered) {
            headerAnswered = true;
            // The header dialog is expected to come up without a parent widget.
            EXPECT_EQ(header->parentWidget(), nullptr);
            header->clientPage.SetDlgItemText(HeaderPageId::Company, company_);
            header->OnSave();
        }
    }

    int radio_;
    std::string company_;
    QTimer timer_;
};
