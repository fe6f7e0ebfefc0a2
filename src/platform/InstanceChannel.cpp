/*
 * Carries a one-line exchange over a local socket between a second start and the running instance.
 * The server side is driven by Qt signals: it answers a matching request line, runs the callback
 * and disconnects. The sending side blocks its thread instead, first retrying the connection and
 * then waiting for the answer, all against one deadline.
 */
#include "platform/InstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <thread>

namespace {
constexpr char kRequest[] = "front\n";
constexpr char kAnswer[] = "ok\n";
constexpr qint64 kMaxRequestBytes = 64; // anything longer is not ours
} // namespace

FrontRequestServer::FrontRequestServer(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {}

FrontRequestServer::~FrontRequestServer()
{
    Close();
}

bool FrontRequestServer::Listen(const std::string& socketPath)
{
    Close();
    const auto path = QString::fromStdString(socketPath);
    // A socket file left behind would make listen() fail because the address is in use.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        return false;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this, raw = server.get()] {
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A request may arrive in pieces, so an incomplete line waits for the next readyRead.
            // More than 64 bytes without a line end drops the connection, which bounds what a peer
            // can make us buffer.
            auto readRequest = [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kMaxRequestBytes) {
                        socket->abort();
                    }
                    return;
                }
                const QByteArray line = socket->readLine(kMaxRequestBytes);
                if (line == kRequest) {
                    socket->write(kAnswer);
                    // Sends the answer before the callback runs, so the sender's time-out does not
                    // include the callback's work.
                    socket->flush();
                    if (onRequest_) {
                        onRequest_();
                    }
                }
                socket->disconnectFromServer();
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, readRequest);
            // The request may have arrived before readyRead was connected, and no further signal
            // would then announce it.
            readRequest();
        }
    });
    server_ = std::move(server);
    return true;
}

bool FrontRequestServer::IsListening() const
{
    return server_ && server_->isListening();
}

void FrontRequestServer::Close()
{
    if (!server_) {
        return;
    }
    server_->close();
    server_.reset();
}

bool SendFrontRequest(const std::string& socketPath, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // Never negative, because Qt's waitFor functions take -1 as no time-out. With 30 ms left, the
    // connection attempt below waits 30 ms rather than 200.
    auto msLeft = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    };
    QLocalSocket socket;
    // The running instance publishes its socket only once its main window
    // exists; until then keep trying for as long as we may.
    for (;;) {
        socket.connectToServer(QString::fromStdString(socketPath));
        if (socket.waitForConnected(std::min(msLeft(), 200))) {
            break;
        }
        // Returns the socket to the unconnected state, which the next connectToServer() needs.
        socket.abort();
        if (msLeft() == 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(msLeft(), 50)));
    }
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(msLeft())) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(msLeft())) {
            return false;
        }
    }
    return socket.readLine(kMaxRequestBytes) == kAnswer;
}
