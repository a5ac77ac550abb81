#include "gui_common/blocking_call.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>
#include <memory>

namespace quorvane::gui {
namespace {

// Lives on the GUI thread; queued calls are delivered through it.
class GuiPoster : public BlockingCall {
public:
    void post(std::function<void()> fn) override {
        QMetaObject::invokeMethod(&receiver_, std::move(fn), Qt::QueuedConnection);
    }
    QObject& receiver() { return receiver_; }

private:
    QObject receiver_;
};

}  // namespace

void RunBlocking(const std::function<void(BlockingCall& call)>& job) {
    GuiPoster poster;
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            job(poster);
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    // The loop may also be told to quit from outside (the application
    // quitting); the job still has to finish before its state goes away.
    while (!worker->isFinished()) {
        loop.exec();
        if (!worker->isFinished()) {
            worker->wait(10);
        }
    }
    worker->wait();
    // Deliver what the job posted last before the receiver goes away.
    QCoreApplication::sendPostedEvents(&poster.receiver());

    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace quorvane::gui
