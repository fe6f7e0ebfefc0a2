#pragma once
#include "platform/WindowHandles.h"

// Notifications from the receive thread to the published windows. Posted,
// never sent: the receive thread does not wait for a window.
class NotificationSink
{
public:
    virtual ~NotificationSink() = default;
    virtual void Post(HWND target, int id) = 0;
};

// The program's sink: queues the command id for the window's GUI thread.
class PostCommandNotifier : public NotificationSink
{
public:
    void Post(HWND target, int id) override;
};
