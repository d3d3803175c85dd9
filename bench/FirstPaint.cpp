#include "FirstPaint.h"

#include <cstdio>
#include <ctime>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget& window, std::int64_t mainStartNs)
        : QObject(&window)
        , window_(window)
        , main_(mainStartNs)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && firstPaint_ == 0 && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == &window_) {
            firstPaint_ = MonotonicNs();
            // Queued: runs after the whole paint pass, children and flush included.
            QTimer::singleShot(0, this, [this] {
                const std::int64_t painted = MonotonicNs();
                std::printf("main=%lld first_paint=%lld painted=%lld\n", static_cast<long long>(main_),
                    static_cast<long long>(firstPaint_), static_cast<long long>(painted));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    std::int64_t main_;
    std::int64_t firstPaint_ = 0;
};

} // namespace

std::int64_t MonotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void QuitAfterFirstPaint(QWidget& window, std::int64_t mainStartNs)
{
    QCoreApplication::instance()->installEventFilter(new TFirstPaintWatch(window, mainStartNs));
}
