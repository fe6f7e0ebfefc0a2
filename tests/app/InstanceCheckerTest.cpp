/*
 * Tests the guard that lets one instance run per application name. A lock file decides who is
 * first, and a local socket carries a later start's request to bring the running window to the
 * front. The first instance makes the claim and publishes its main window with
 * RegisterFirstInstance(); a later one finds the claim taken and calls ActivateRunningInstance().
 * Two checkers in one process can play both roles, and the last two tests start real probe
 * processes instead.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "QtTestApp.h"
#include "app/InstanceChecker.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

namespace {

using namespace std::chrono_literals;

// --- the claim ----------------------------------------------------------

TEST(InstanceClaim, TheFirstCheckerClaimsAndASecondOneFindsItTaken)
{
    const auto name = UniqueInstanceName("claim");
    CInstanceChecker first;
    CInstanceChecker second;
    first.SetApplicationName(name);
    second.SetApplicationName(name);

    // This is more than a question: asking while the claim is free also takes it, so the order of
    // these calls decides which checker is first.
    EXPECT_FALSE(first.IsAnotherInstanceRunning());
    EXPECT_TRUE(second.IsAnotherInstanceRunning());
    // The holder asking again (the main window's initialisation does) is not
    // "another instance".
    EXPECT_FALSE(first.IsAnotherInstanceRunning());
}

TEST(InstanceClaim, AReleasedClaimCanBeTakenByTheNextStart)
{
    const auto name = UniqueInstanceName("release");
    CInstanceChecker later;
    later.SetApplicationName(name);
    {
        CInstanceChecker first;
        first.SetApplicationName(name);
        ASSERT_FALSE(first.IsAnotherInstanceRunning());
        // The same object is refused here and must succeed below, so a failed try may not leave it
        // stuck. The claim is released when first is destroyed at the end of this block.
        ASSERT_TRUE(later.IsAnotherInstanceRunning());
    }
    EXPECT_FALSE(later.IsAnotherInstanceRunning());
}

TEST(InstanceClaim, DifferentApplicationNamesDoNotMeet)
{
    CInstanceChecker a;
    CInstanceChecker b;
    a.SetApplicationName(UniqueInstanceName("name-a"));
    b.SetApplicationName(UniqueInstanceName("name-b"));
    EXPECT_FALSE(a.IsAnotherInstanceRunning());
    // The first checker still holds its claim at this point, so the two claims exist side by side.
    EXPECT_FALSE(b.IsAnotherInstanceRunning());
}

TEST(InstanceClaim, NamesAreMadeFromTheApplicationNameAndStayInTheRuntimeFolder)
{
    CInstanceChecker checker;
    checker.SetApplicationName("ZEV");
    EXPECT_EQ(checker.MakeMappingName(), "CInstanceChecker_MMF_ZEV");

    const auto folder = FindRuntimeFolder().path;
    // Pasted unchanged into a path, names with slashes would lead out of the folder or into a
    // subfolder. Both the lock file and the socket must stay directly inside it.
    for (const std::string hostile : {"../../etc/evil", "a/b", "name with blanks", "..", ""}) {
        checker.SetApplicationName(hostile);
        for (const auto& path : {checker.LockFilePath(), checker.SocketPath()}) {
            SCOPED_TRACE(hostile + " -> " + path);
            const auto parent = std::filesystem::path(path).parent_path().string();
            EXPECT_EQ(parent, folder);
            // With position 0, rfind() can match only at the start, which makes this a test for
            // the fixed prefix.
            EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("CInstanceChecker_MMF_", 0), 0u);
        }
    }
}

TEST(InstanceClaim, ALinkPlantedAtTheLockPathIsNeitherFollowedNorTakenAsAClaim)
{
    CInstanceChecker checker;
    checker.SetApplicationName(UniqueInstanceName("planted"));
    const auto target = std::filesystem::temp_directory_path() / UniqueInstanceName("planted-target");
    {
        std::ofstream(target) << "precious";
    }
    // Creating the link fails if something already stands at the path, while removing a missing
    // file is no error.
    std::filesystem::remove(checker.LockFilePath());
    std::filesystem::create_symlink(target, checker.LockFilePath());

    // No claim can be made: the program runs unguarded rather than not at all.
    EXPECT_FALSE(checker.IsAnotherInstanceRunning());
    EnsureTestApplication();
    QWidget window;
    // The answer above is the same as for a claim that was made. The difference shows here,
    // because publishing needs the claim.
    EXPECT_FALSE(checker.RegisterFirstInstance(&window));

    std::ifstream in(target);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "precious");
    std::filesystem::remove(checker.LockFilePath());
    std::filesystem::remove(target);
}

// --- publishing and the front request --------------------------------------

// Sends the front request from another thread while this (GUI) thread serves it.
bool RequestFrontWhilePumping(CInstanceChecker& requester)
{
    // The flag is atomic because this thread polls it while the other sets it. The plain bool is
    // read only after join(), so it needs no protection.
    std::atomic<bool> done{false};
    bool answered = false;
    // The request waits for an answer that comes out of this thread's event handling. Made on this
    // thread, it would block the very loop that has to answer it.
    std::thread second([&] {
        answered = requester.ActivateRunningInstance();
        done = true;
    });
    // Five seconds is well above the 1.5 s after which a request gives up, so even an unanswered
    // one normally ends within this wait.
    WaitFor([&] { return done.load(); }, 5s);
    second.join();
    return answered;
}

TEST(InstanceFrontRequest, ASecondStartRestoresAMinimisedMainWindow)
{
    EnsureTestApplication();
    const auto name = UniqueInstanceName("front");
    CInstanceChecker first;
    CInstanceChecker second;
    first.SetApplicationName(name);
    second.SetApplicationName(name);
    int requests = 0;
    first.SetFrontRequestObserver([&] { ++requests; });

    QWidget mainWindow;
    mainWindow.showMinimized();
    ASSERT_FALSE(first.IsAnotherInstanceRunning());
    ASSERT_TRUE(first.RegisterFirstInstance(&mainWindow));
    ASSERT_TRUE(second.IsAnotherInstanceRunning());
    // Only the holder of the claim may publish, even when the window handed in is the same.
    EXPECT_FALSE(second.RegisterFirstInstance(&mainWindow));

    EXPECT_TRUE(RequestFrontWhilePumping(second));
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(mainWindow.isMinimized());
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST(InstanceFrontRequest, AModalDialogOfTheRunningInstanceIsWhatComesToTheFront)
{
    EnsureTestApplication();
    const auto name = UniqueInstanceName("modal");
    CInstanceChecker first;
    CInstanceChecker second;
    first.SetApplicationName(name);
    second.SetApplicationName(name);

    QWidget mainWindow;
    mainWindow.show();
    QDialog dialog(&mainWindow);
    // A modal dialog blocks input to its parent, so raising the main window alone would leave the
    // operator with a window that does not react.
    dialog.setModal(true);
    dialog.show();
    QWidget other; // the operator was busy elsewhere
    other.show();
    // The focus is moved away first. Otherwise the dialog could be active already and the test
    // would pass without the request doing anything.
    other.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }, 10s));
    // Nobody has asked for the claim yet: RegisterFirstInstance() makes it itself when it is free.
    ASSERT_TRUE(first.RegisterFirstInstance(&mainWindow));

    EXPECT_TRUE(RequestFrontWhilePumping(second));
    // The window system activates windows with a delay, so the check has to wait for the change.
    WaitFor([&] { return QApplication::activeWindow() == &dialog; }, 10s);
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
}

TEST(InstanceFrontRequest, AGoneMainWindowStillAnswersSoThatTheSecondStartEnds)
{
    EnsureTestApplication();
    const auto name = UniqueInstanceName("gone");
    CInstanceChecker first;
    CInstanceChecker second;
    first.SetApplicationName(name);
    second.SetApplicationName(name);
    int requests = 0;
    first.SetFrontRequestObserver([&] { ++requests; });
    {
        QWidget mainWindow;
        // The window is destroyed at the end of this block while still registered, so the request
        // below arrives when there is nothing left to raise.
        ASSERT_TRUE(first.RegisterFirstInstance(&mainWindow));
    }
    EXPECT_TRUE(RequestFrontWhilePumping(second));
    EXPECT_EQ(requests, 1);
}

TEST(InstanceFrontRequest, ASocketFileLeftByADeadInstanceDoesNotStopPublishing)
{
    EnsureTestApplication();
    CInstanceChecker first;
    CInstanceChecker second;
    const auto name = UniqueInstanceName("stale");
    first.SetApplicationName(name);
    second.SetApplicationName(name);
    {
        // This is an ordinary file, not a socket. A local socket cannot be bound to a path that
        // exists, so publishing has to clear it away first.
        std::ofstream(first.SocketPath()) << "left over";
    }

    QWidget mainWindow;
    ASSERT_TRUE(first.RegisterFirstInstance(&mainWindow));
    ASSERT_TRUE(second.IsAnotherInstanceRunning());
    EXPECT_TRUE(RequestFrontWhilePumping(second));
}

TEST(InstanceFrontRequest, AnythingButTheRequestIsIgnored)
{
    EnsureTestApplication();
    CInstanceChecker first;
    const auto name = UniqueInstanceName("junk");
    first.SetApplicationName(name);
    int requests = 0;
    first.SetFrontRequestObserver([&] { ++requests; });
    QWidget mainWindow;
    ASSERT_TRUE(first.RegisterFirstInstance(&mainWindow));

    for (const QByteArray& junk : {QByteArray("show\n"), QByteArray(200, 'x'), QByteArray("front")}) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(first.SocketPath()));
        ASSERT_TRUE(socket.waitForConnected(10000));
        socket.write(junk);
        socket.flush();
        // A condition that is never true turns WaitFor() into a fixed 100 ms of event handling,
        // time for the listener to read the junk before the connection is dropped.
        WaitFor([] { return false; }, 100ms);
        socket.abort();
    }
    WaitFor([] { return false; }, 100ms);
    EXPECT_EQ(requests, 0);

    CInstanceChecker second;
    second.SetApplicationName(name);
    // The listener must still serve a real request after the junk, and a count of exactly 1 shows
    // that no junk was counted late.
    EXPECT_TRUE(RequestFrontWhilePumping(second));
    EXPECT_EQ(requests, 1);
}

TEST(InstanceFrontRequest, WithNobodyListeningTheRequestGivesUpWellWithinTwoSeconds)
{
    EnsureTestApplication();
    CInstanceChecker lone;
    lone.SetApplicationName(UniqueInstanceName("nobody"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(lone.ActivateRunningInstance());
    // This leaves 400 ms above the request's own limit of 1.5 s.
    EXPECT_LT(timer.elapsed(), 1900);
}

// --- two processes -------------------------------------------------------

// A second start ends within its front request's 1.5 s and its own start-up,
// which on a loaded machine alone can take seconds.
constexpr qint64 kSecondStartLimitMs = 4500;

// Runs the guard probe as a child process and follows its progress through the lines it prints.
// The destructor kills a child that is still running, so a failed ASSERT leaves no process behind
// that holds the claim.
class Probe
{
public:
    explicit Probe(const std::string& name, int publishDelayMs = 0)
    {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(INSTANCE_GUARD_PROBE, {QString::fromStdString(name), QString::number(publishDelayMs)});
    }
    ~Probe()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Output is collected over all calls, so a line that arrived during an earlier wait is still
    // found later. Only whole lines match; a half-read one is completed by the next read. A
    // timeout of 0 ms looks at what is there and does not wait.
    bool WaitForLine(const QByteArray& line, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            output_ += process_.readAllStandardOutput();
            if (output_.split('\n').contains(line)) {
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // A child that has ended prints nothing more, so the rest of the timeout is not used
            // up.
            if (left.count() <= 0 || process_.state() == QProcess::NotRunning) {
                return output_.split('\n').contains(line);
            }
            // Waiting in slices keeps the checks above running: with 250 ms left and no output,
            // the waits are about 100, 100 and 50 ms.
            process_.waitForReadyRead(static_cast<int>(std::min<long>(left.count(), 100)));
        }
    }

    QProcess& Process() { return process_; }

private:
    QProcess process_;
    QByteArray output_;
};

TEST(InstanceTwoProcesses, ASecondStartEndsQuicklyAndBringsTheFirstToTheFrontAndAKilledFirstBlocksNothing)
{
    EnsureTestApplication();
    const auto name = UniqueInstanceName("two");

    Probe first(name);
    // The second start must meet an instance that already listens, so the test waits for the
    // publication and not just for the claim.
    ASSERT_TRUE(first.WaitForLine("published", 30s));

    QElapsedTimer timer;
    timer.start();
    Probe second(name);
    ASSERT_TRUE(second.Process().waitForFinished(30000));
    EXPECT_LT(timer.elapsed(), kSecondStartLimitMs);
    EXPECT_TRUE(second.WaitForLine("second-instance", 0ms));
    EXPECT_TRUE(first.WaitForLine("front-request", 10s));

    // A crash leaves its claim behind only as far as the kernel keeps it.
    first.Process().kill();
    // A killed process runs no clean-up of its own. The third start can publish only if the claim
    // ended with the process and a socket file left behind is no obstacle.
    ASSERT_TRUE(first.Process().waitForFinished(30000));
    Probe third(name);
    EXPECT_TRUE(third.WaitForLine("published", 30s));
}

TEST(InstanceTwoProcesses, AStartWhileTheFirstIsStillLoadingDoesNotRunASecondInstance)
{
    EnsureTestApplication();
    const auto name = UniqueInstanceName("loading");

    // The first holds the claim but publishes its main window only after 6 s.
    Probe first(name, 6000);
    // Starting the second process before this line appears could let it win the claim.
    ASSERT_TRUE(first.WaitForLine("claimed", 30s));

    QElapsedTimer timer;
    timer.start();
    Probe second(name);
    ASSERT_TRUE(second.Process().waitForFinished(30000));
    // Its front request finds nobody listening and gives up after 1.5 s; it
    // does not wait for the publication.
    EXPECT_LT(timer.elapsed(), kSecondStartLimitMs);
    EXPECT_FALSE(first.WaitForLine("published", 0ms)) << "the second start waited for the first";
    EXPECT_TRUE(second.WaitForLine("second-instance", 0ms));
    // The first goes on loading undisturbed; the limit covers what is left of its 6 s delay.
    EXPECT_TRUE(first.WaitForLine("published", 15s));
}

} // namespace
