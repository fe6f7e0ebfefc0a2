#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

// The local socket over which a second start asks the running instance to
// bring its main window to the front. Only the user's own processes can
// connect, and the only request understood is that one.
class FrontRequestServer
{
public:
    // `onRequest` runs on the GUI thread for every request received.
    explicit FrontRequestServer(std::function<void()> onRequest);
    ~FrontRequestServer();
    FrontRequestServer(const FrontRequestServer&) = delete;
    FrontRequestServer& operator=(const FrontRequestServer&) = delete;

    // Listens at `socketPath`. A socket file left by a process that died is
    // replaced, so call this only while holding the instance claim.
    bool Listen(const std::string& socketPath);
    bool IsListening() const;
    void Close();

private:
    std::function<void()> onRequest_;
    std::unique_ptr<QLocalServer> server_;
};

// Connects to the running instance (retrying until it listens) and asks it to
// come to the front. True when it confirmed within the time-out.
bool SendFrontRequest(const std::string& socketPath, std::chrono::milliseconds timeout);
