#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/InstanceLock.h"

class QWidget;

// Keeps the program to one running instance. The first start claims the name
// at once (an exclusive lock the kernel drops when the process dies, so a
// crash leaves nothing that blocks a later start); once its main window
// exists it publishes it on a local socket. A second start finds the claim
// taken, asks the running instance over that socket to come to the front, and
// ends.
class CInstanceChecker
{
public:
    CInstanceChecker();
    ~CInstanceChecker();
    CInstanceChecker(const CInstanceChecker&) = delete;
    CInstanceChecker& operator=(const CInstanceChecker&) = delete;

    // The application name the names are made from; by default the
    // executable's file name without extension. Tests set their own so that
    // they never meet a real running instance.
    void SetApplicationName(const std::string& name);
    std::string ApplicationName() const;

    // "CInstanceChecker_MMF_" + application name.
    std::string MakeMappingName() const;
    std::string LockFilePath() const;
    std::string SocketPath() const;

    // Claims the name when nobody holds it. True when another process holds
    // it; false when this instance holds it (also on a repeated call) or when
    // no claim can be made at all, in which case the program runs unguarded.
    bool IsAnotherInstanceRunning();

    // True while this instance holds the claim: it is the only one running.
    bool HoldsClaim() const;

    // Publishes `mainWindow` so that later starts can bring it to the front.
    // False when another instance holds the claim or publishing failed.
    bool RegisterFirstInstance(QWidget* mainWindow);

    // Asks the running instance to come to the front; gives up after a time
    // short enough that a second start always ends within two seconds.
    bool ActivateRunningInstance();

    // Runs after a front request was handled (tests and diagnostics).
    void SetFrontRequestObserver(std::function<void()> observer);

    // Closes the published socket; the claim stays until the process ends.
    void Unpublish();

private:
    void BringMainWindowToFront();

    mutable std::mutex mutex_;
    std::string applicationName_;
    InstanceLock lock_;
    // The socket and the published window (kept out of this header so that
    // the application header stays free of the UI toolkit's macros).
    struct Published;
    std::unique_ptr<Published> published_;
    std::function<void()> observer_;
};
