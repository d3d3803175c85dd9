#include "SpinButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent)
    , timer_(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { RepeatTimeout(); });
}

QSize TSpinButton::sizeHint() const { return { 17, 20 }; }

int TSpinButton::RepeatInterval() const { return interval_; }

bool TSpinButton::StepUp() { return isEnabled() && !firing_ ? Fire(Half::Up) : true; }

bool TSpinButton::StepDown() { return isEnabled() && !firing_ ? Fire(Half::Down) : true; }

TSpinButton::Half TSpinButton::HalfAt(const QPoint& pos) const
{
    if (!rect().contains(pos))
        return Half::None;
    return pos.y() < height() / 2 ? Half::Up : Half::Down;
}

QRect TSpinButton::HalfRect(Half half) const
{
    const int split = height() / 2;
    if (half == Half::Up)
        return { 0, 0, width(), split };
    return { 0, split, width(), height() - split };
}

void TSpinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (Half half : { Half::Up, Half::Down }) {
        const bool sunken = pressed_ == half && pointerOver_;
        QStyleOptionButton panel;
        panel.initFrom(this);
        panel.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        panel.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
        panel.rect = HalfRect(half);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, &painter, this);

        QStyleOption arrow = panel;
        arrow.rect = panel.rect.adjusted(3, 2, -3, -2);
        if (sunken)
            arrow.rect.translate(1, 1);
        style()->drawPrimitive(half == Half::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
            &arrow, &painter, this);
    }
}

void TSpinButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || pressed_ != Half::None || firing_)
        return;
    const Half half = HalfAt(event->position().toPoint());
    if (half == Half::None)
        return;
    pressed_ = half;
    pointerOver_ = true;
    // A modal box opened while the half is held takes the mouse away: the press ends.
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
    update();
    Arm(InitRepeatPause);
}

void TSpinButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (pressed_ != Half::None)
        SetPointerOver(HalfAt(event->position().toPoint()) == pressed_);
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || pressed_ == Half::None)
        return;
    const Half half = pressed_;
    const bool over = HalfAt(event->position().toPoint()) == half;
    EndPress();
    // A release while a repeated event is still running ends the press only:
    // steps never overlap.
    if (over && !firing_)
        Fire(half);
}

void TSpinButton::hideEvent(QHideEvent* event)
{
    EndPress();
    QWidget::hideEvent(event);
}

void TSpinButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        EndPress();
    QWidget::changeEvent(event);
}

bool TSpinButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::WindowBlocked)
        EndPress();
    return QWidget::eventFilter(watched, event);
}

void TSpinButton::RepeatTimeout()
{
    Disarm();
    if (pressed_ == Half::None || firing_)
        return;
    // The timer stays stopped while the handler runs: a message box it shows
    // runs a nested event loop.
    if (pointerOver_ && !Fire(pressed_)) {
        EndPress();
        return;
    }
    if (pressed_ != Half::None)
        Arm(RepeatPause);
}

bool TSpinButton::Fire(Half half)
{
    const std::function<bool()>& handler = half == Half::Up ? OnUpClick : OnDownClick;
    if (!handler)
        return true;
    firing_ = true;
    bool ok = false;
    try {
        ok = handler();
    } catch (...) {
        firing_ = false;
        throw;
    }
    firing_ = false;
    return ok;
}

void TSpinButton::Arm(int ms)
{
    interval_ = ms;
    StartRepeat(ms);
}

void TSpinButton::Disarm()
{
    if (interval_ == 0)
        return;
    interval_ = 0;
    StopRepeat();
}

void TSpinButton::EndPress()
{
    Disarm();
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = nullptr;
    if (pressed_ == Half::None)
        return;
    pressed_ = Half::None;
    pointerOver_ = false;
    update();
}

void TSpinButton::SetPointerOver(bool over)
{
    if (over == pointerOver_)
        return;
    pointerOver_ = over;
    update();
}

void TSpinButton::StartRepeat(int ms) { timer_->start(ms); }

void TSpinButton::StopRepeat() { timer_->stop(); }
