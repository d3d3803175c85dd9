#include "StartupPaint.h"

#include <utility>

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Runs `then` once the window's first paint pass is done, off the way to it.
class TAfterFirstPaint : public QObject {
public:
    TAfterFirstPaint(QWidget& window, std::function<void()> then)
        : QObject(&window)
        , then_(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window itself is painted first; its controls follow in the same pass, before the
        // event loop turns again.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> then)
{
    if (then)
        new TAfterFirstPaint(window, std::move(then));
}
