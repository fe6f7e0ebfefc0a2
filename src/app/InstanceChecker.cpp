#include "app/InstanceChecker.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "platform/InstanceChannel.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr char kMappingPrefix[] = "CInstanceChecker_MMF_";
// A second start must be gone within two seconds even when the running
// instance is still loading its settings and not yet listening.
constexpr auto kFrontRequestTimeout = std::chrono::milliseconds(1500);

// The name ends up in file names: keep it to characters that cannot change
// the path, and short enough for a socket address.
std::string SafeName(const std::string& name)
{
    std::string safe;
    for (const char c : name.substr(0, 64)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        safe += plain ? c : '_';
    }
    if (safe.empty() || safe.find_first_not_of('.') == std::string::npos) {
        safe = "ZEV";
    }
    return safe;
}

} // namespace

struct CInstanceChecker::Published
{
    std::unique_ptr<FrontRequestServer> server;
    QPointer<QWidget> mainWindow;
};

CInstanceChecker::CInstanceChecker() : published_(std::make_unique<Published>()) {}

CInstanceChecker::~CInstanceChecker()
{
    // Without an application object the socket notifier cannot be torn down
    // cleanly; the process is ending and the kernel closes it anyway.
    if (published_->server && QCoreApplication::instance() == nullptr) {
        (void)published_->server.release();
    }
}

void CInstanceChecker::SetApplicationName(const std::string& name)
{
    std::lock_guard lock(mutex_);
    if (name == applicationName_) {
        return;
    }
    // Another name is another guard: what was claimed and published under
    // the old one says nothing about the new one.
    published_->server.reset();
    published_->mainWindow = nullptr;
    lock_.Release();
    applicationName_ = name;
}

std::string CInstanceChecker::ApplicationName() const
{
    std::lock_guard lock(mutex_);
    return applicationName_.empty() ? ExecutableBaseName() : applicationName_;
}

std::string CInstanceChecker::MakeMappingName() const
{
    return kMappingPrefix + ApplicationName();
}

std::string CInstanceChecker::LockFilePath() const
{
    const auto folder = FindRuntimeFolder();
    return folder.path + "/" + SafeName(MakeMappingName()) + folder.suffix + ".lock";
}

std::string CInstanceChecker::SocketPath() const
{
    const auto folder = FindRuntimeFolder();
    return folder.path + "/" + SafeName(MakeMappingName()) + folder.suffix + ".sock";
}

bool CInstanceChecker::IsAnotherInstanceRunning()
{
    const auto path = LockFilePath();
    std::lock_guard lock(mutex_);
    return lock_.TryClaim(path) == InstanceLock::Claim::HeldElsewhere;
}

bool CInstanceChecker::HoldsClaim() const
{
    std::lock_guard lock(mutex_);
    return lock_.IsHeld();
}

bool CInstanceChecker::RegisterFirstInstance(QWidget* mainWindow)
{
    if (IsAnotherInstanceRunning()) {
        return false;
    }
    const auto socketPath = SocketPath();
    std::lock_guard lock(mutex_);
    published_->mainWindow = mainWindow;
    if (!lock_.IsHeld()) {
        return false; // no claim could be made: run, but publish nothing
    }
    auto& server = published_->server;
    if (server && server->IsListening()) {
        return true;
    }
    server = std::make_unique<FrontRequestServer>([this] { BringMainWindowToFront(); });
    return server->Listen(socketPath);
}

bool CInstanceChecker::ActivateRunningInstance()
{
    return SendFrontRequest(SocketPath(), kFrontRequestTimeout);
}

void CInstanceChecker::SetFrontRequestObserver(std::function<void()> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void CInstanceChecker::Unpublish()
{
    std::lock_guard lock(mutex_);
    published_->server.reset();
    published_->mainWindow = nullptr;
}

void CInstanceChecker::BringMainWindowToFront()
{
    std::function<void()> observer;
    QPointer<QWidget> window;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
        window = published_->mainWindow;
    }
    // A main window that is already gone leaves nothing to restore; the
    // request is still answered so that the second start ends.
    if (window) {
        if (window->isMinimized()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
        }
        // A modal dialog of the running instance is what the operator must see.
        QWidget* target = QApplication::activeModalWidget();
        if (target == nullptr || target->window() == nullptr) {
            target = window;
        }
        target->raise();
        target->activateWindow();
    }
    if (observer) {
        observer();
    }
}
