#include "app/shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace qvoj {
namespace {

const QByteArray kActivate = "activate\n";

// sockaddr_un holds 108 bytes; a longer runtime path cannot be a socket name.
constexpr int kMaxSocketPath = 100;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& programDir) {
    QFileInfo info(programDir);
    const QString canonical = info.canonicalFilePath().isEmpty()
                                  ? QDir::cleanPath(info.absoluteFilePath())
                                  : info.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    const QString name =
        QStringLiteral("qvoj-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));

    // The runtime folder is the user's own (mode 0700), so nobody else can sit on the name;
    // without one, Qt's default folder is used and the socket is made user-only on listen.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        const QString full = QDir(runtime).filePath(name);
        if (full.toLocal8Bit().size() <= kMaxSocketPath)
            return full;
    }
    return name;
}

bool SingleInstance::tryBecomePrimary(const QString& programDir) {
    if (server_)
        return true;
    const QString name = serverName(programDir);

    // The lock decides who is first when two starts race; the socket is how a later start
    // reaches the first. A lock left by a program that died is taken over as stale.
    QString lockPath = name.contains(QLatin1Char('/')) ? name : QDir::temp().filePath(name);
    lockPath += QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Someone else holds it: they listen at once, but may be a moment from it when both
        // started together.
        const QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            if (askRunningInstance(name))
                return false;
            QThread::msleep(50);
        }
        // The holder never answered (hung, or not this program after all): a program that
        // refuses to start is worse than two running ones.
        return true;
    }

    if (askRunningInstance(name)) // a running copy from before the lock existed
        return false;

    // A socket left behind by a program that crashed would make listen() fail.
    QLocalServer::removeServer(name);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return true; // still the only one we know of; just cannot be reached
    }
    server_ = server;
    lock_ = std::move(lock);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::askRunningInstance(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(500))
        return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(500);
    return sent;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto handle = [this, socket] {
            if (socket->readAll().contains(kActivate.trimmed()))
                emit activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            handle();
    }
}

} // namespace qvoj
