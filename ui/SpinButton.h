#pragma once
// A spin button: one control of two arrow halves, up above down. The event of
// a half is delivered when the left button is released over it; while a half
// is held the event repeats, first after InitRepeatPause and then every
// RepeatPause, each time only while the pointer is over that half.

#include <functional>

#include <QPointer>
#include <QWidget>

class QTimer;

class TSpinButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int InitRepeatPause = 400;
    static constexpr int RepeatPause = 100;

    explicit TSpinButton(QWidget* parent = nullptr);

    // The two events. A handler returns false when it failed (its fault has
    // been reported); a failing repeated event stops the repeating.
    std::function<bool()> OnUpClick;
    std::function<bool()> OnDownClick;

    // The event of the upper or lower half, as a click on it gives it, for
    // the keys of the field beside the button. Nothing while the button is
    // disabled or one of its events is running: events never overlap.
    // False when the handler failed.
    bool StepUp();
    bool StepDown();

    QSize sizeHint() const override;

    // The repeat timer's expiry; public so that tests can drive the clock.
    void RepeatTimeout();
    // The interval the repeat timer now runs with, or 0 when it is stopped.
    int RepeatInterval() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Starting and stopping the repeat timer; tests replace them with a clock they drive.
    virtual void StartRepeat(int ms);
    virtual void StopRepeat();

private:
    enum class Half { None, Up, Down };
    Half HalfAt(const QPoint& pos) const;
    QRect HalfRect(Half half) const;
    // Delivers the event of a half; false when its handler failed.
    bool Fire(Half half);
    void Arm(int ms);
    void Disarm();
    // Ends the press without an event: the half comes up, the repeat stops.
    void EndPress();
    void SetPointerOver(bool over);

    QTimer* timer_ = nullptr;
    Half pressed_ = Half::None;
    bool pointerOver_ = false;
    bool firing_ = false;
    int interval_ = 0;
    QPointer<QWidget> watchedWindow_;
};
