#pragma once
#include <QApplication>
#include <QThread>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "support/TestApplication.h"

// A dialog that writes down every handler call, as "what id code pos".
class RecordingDialog : public CDialog
{
public:
    using CDialog::CDialog;

    std::vector<std::string> events;
    bool commandOnGuiThread = true;

    void OnCommand(int id, std::intptr_t value) override
    {
        commandOnGuiThread = commandOnGuiThread && QThread::currentThread() == qApp->thread();
        events.push_back("command " + std::to_string(id) + " " + std::to_string(value));
        CDialog::OnCommand(id, value);
    }

protected:
    void OnOK() override { events.push_back("ok"); }
    void OnCancel() override { events.push_back("cancel"); }
    void OnControlNotify(int id, int code) override
    {
        events.push_back("notify " + std::to_string(id) + " " + std::to_string(code));
    }
    void OnVScroll(int code, int pos, int id) override
    {
        events.push_back("vscroll " + std::to_string(id) + " " + std::to_string(code) + " " +
                         std::to_string(pos));
    }
    void OnTimer(unsigned id) override { events.push_back("timer " + std::to_string(id)); }
    void OnSysCommand(int id) override { events.push_back("syscommand " + std::to_string(id)); }
};

inline void Pump()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Shows a top-level window and makes it the active one, so that focus moves
// between its controls as it does on screen.
inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    Pump();
    return QApplication::activeWindow() == &window;
}
