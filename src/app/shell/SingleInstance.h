#pragma once
// One running program per user and program folder. The first start listens on a local
// socket; a later start finds it, asks it to come to the front, and ends without showing
// anything. Two copies of the program in different folders are different programs (each has
// its own qvoj.ini) and run side by side.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace qvoj {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's name for a program folder: "qvoj-<uid>-<short hash of the folder>", as a
    // full path in the user's private runtime folder when there is one.
    static QString serverName(const QString& programDir);

    // True when this process is now the running program (it listens from here on). False
    // when another one answered: it has been asked to come to the front, and the caller ends.
    bool tryBecomePrimary(const QString& programDir);

    bool isPrimary() const { return server_ != nullptr; }

signals:
    // Another start of the program asked the running one to show itself.
    void activationRequested();

private:
    bool askRunningInstance(const QString& name);
    void acceptConnections();

    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace qvoj
