/*
 * Runs the work on a new thread while this thread spins a local event loop that repaints but holds
 * back user input, then rethrows whatever the work threw.
 */
#include "app/shell/SlowWork.h"

#include "app/shell/Module1.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace qvoj {

void RunOffScreenThread(const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    thread->setObjectName(QStringLiteral("slow work"));
    const bool hadCursor = QApplication::overrideCursor() != nullptr;
    WaitCursor();
    QEventLoop loop;
    // Queued, so a thread that finishes before exec starts still posts a quit that the loop meets
    // once it runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (!hadCursor)
        NormalCursor();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qvoj
