#include "UiTestSupport.h"

#include "MeshWindow.h"

#include <deque>
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// A dialog that never becomes the active window (another application's window
// is active) is answered after this long all the same.
constexpr int UnactivatedAnswerMs = 1000;

bool IsWatchedDialog(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    return w && w->isWindow() && (qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w));
}

} // namespace

struct TModalWatcher::Impl : QObject {
    std::vector<TShownBox> boxes;
    std::deque<std::optional<QString>> answers;
    QString lastOffered;
    // A dialog shown and not answered yet: the number of its showing, and the
    // event-loop level of the code that showed it.
    struct TWaiting {
        unsigned show;
        int level;
    };
    std::map<QWidget*, TWaiting> waiting;
    unsigned shows = 0;

    // The application's events: a dialog shown, hidden, or become the active window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate)
            return false;
        if (!IsWatchedDialog(watched))
            return false;
        auto* dialog = static_cast<QWidget*>(watched);
        if (type == QEvent::Hide) {
            waiting.erase(dialog);
            return false;
        }
        if (type == QEvent::Show) {
            const unsigned show = ++shows;
            waiting[dialog] = { show, QThread::currentThread()->loopLevel() };
            QTimer::singleShot(UnactivatedAnswerMs, dialog, [this, dialog, show] { Answer(dialog, show); });
        }
        // Answered once it is active, so its activation cannot arrive after the answer.
        const auto it = waiting.find(dialog);
        if (it != waiting.end() && dialog->isActiveWindow())
            Post(dialog, it->second.show);
        return false;
    }

    void Post(QWidget* dialog, unsigned show)
    {
        QMetaObject::invokeMethod(
            dialog, [this, dialog, show] { Answer(dialog, show); }, Qt::QueuedConnection);
    }

    void Answer(QWidget* dialog, unsigned show)
    {
        const auto it = waiting.find(dialog);
        if (it == waiting.end() || it->second.show != show || !dialog->isVisible())
            return;
        // Only from the dialog's own event loop: closed while exec() is still
        // showing it, the dialog would leave exec() waiting for ever.
        if (QThread::currentThread()->loopLevel() <= it->second.level) {
            Post(dialog, show);
            return;
        }
        waiting.erase(it);
        QPointer<QWidget> back = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            CloseBox(box);
        else
            AnswerDialog(static_cast<QFileDialog*>(dialog));
        Reactivate(back);
    }

    // What a window manager does: the window under a closed dialog becomes
    // active again at once, as the handler that opened the dialog goes on.
    static void Reactivate(QWidget* window)
    {
        if (!window || !window->isVisible())
            return;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(window);
        QT_WARNING_POP
        window->activateWindow();
    }

    void CloseBox(QMessageBox* box)
    {
        boxes.push_back({ box->windowTitle(), box->text(), box->icon() });
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(QMessageBox::Ok);
    }

    static QString Offered(QFileDialog* dialog)
    {
        // The name line edit holds what the dialog offers; selectedFiles()
        // gives it as a full path, or the folder when the name is empty.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit && edit->text().isEmpty())
            return {};
        return dialog->selectedFiles().value(0);
    }

    void AnswerDialog(QFileDialog* dialog)
    {
        QPointer<QFileDialog> guard(dialog);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << dialog->windowTitle().toStdString();
            dialog->reject();
            return;
        }
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        lastOffered = Offered(dialog);
        if (!answer) {
            dialog->reject();
            return;
        }
        dialog->selectFile(*answer);
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(*answer);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the name
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "file dialog did not accept " << answer->toStdString();
            guard->reject();
        }
    }
};

TModalWatcher::TModalWatcher()
    : d(std::make_unique<Impl>())
{
    qApp->installEventFilter(d.get());
}

TModalWatcher::~TModalWatcher()
{
    qApp->removeEventFilter(d.get());
    if (!d->answers.empty())
        ADD_FAILURE() << d->answers.size() << " file dialog answer(s) never used";
}

std::vector<TShownBox> TModalWatcher::TakeBoxes()
{
    std::vector<TShownBox> taken;
    taken.swap(d->boxes);
    return taken;
}

void TModalWatcher::AnswerFileDialog(std::optional<QString> path) { d->answers.push_back(std::move(path)); }

QString TModalWatcher::LastOfferedFile() const { return d->lastOffered; }

void WindowTest::SetUp()
{
    watcher = std::make_unique<TModalWatcher>();
    form2 = std::make_unique<TForm2>();
    form = std::make_unique<TForm1>(calc);
    form->SetRulesWindow(form2.get());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void WindowTest::TearDown()
{
    for (const TShownBox& box : Boxes())
        ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
    form.reset();
    form2.reset();
    watcher.reset();
}

TCaseResult CommandLineGiven(const TGivenTexts& t)
{
    TCaseInputs in;
    in.m = t.m;
    in.z1 = ParseInt32(t.z1);
    in.z2 = ParseInt32(t.z2);
    in.x1 = t.x1;
    in.x2 = t.x2;
    return RunCase(in, {});
}

TMeshWindow* WindowTest::OpenMeshWindow()
{
    Click("btDrawing");
    TMeshWindow* w = form->MeshWindow();
    EXPECT_NE(w, nullptr) << "Чертеж made no window";
    if (w) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
}

void WindowTest::Click(const char* name)
{
    QWidget* w = Find<QWidget>(name);
    if (!w || !w->isVisible() || !w->isEnabled())
        return;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void WindowTest::Type(const char* name, const QString& text)
{
    auto* field = Find<QLineEdit>(name);
    if (!field || !field->isVisible() || !field->isEnabled())
        return;
    if (!field->window()->isActiveWindow()) {
        field->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(field->window());
    }
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    for (QChar c : text) {
        // keyClicks() passes only Latin-1; other letters go with their text.
        if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(
                QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

QString WindowTest::Text(const char* name)
{
    QObject* o = form->findChild<QObject*>(QString::fromLatin1(name));
    if (auto* edit = qobject_cast<QLineEdit*>(o))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(o))
        return label->text();
    ADD_FAILURE() << "no edit field or label " << name;
    return {};
}

QStringList WindowTest::MemoLines() { return form->mmOutPut->toPlainText().split(u'\n'); }

TFlags WindowTest::Flags()
{
    const auto shown = [this](const char* n) { return Find<QWidget>(n)->isVisible(); };
    const auto enabled = [this](const char* n) { return Find<QWidget>(n)->isEnabled(); };
    // "Чертеж" has no flag of its own: it is enabled exactly when "Выбор" is.
    EXPECT_EQ(enabled("btDrawing"), enabled("btCoefChoice")) << "Чертеж does not follow Выбор";
    return { shown("gbInputData"), shown("gbTempData"), shown("gbScale"), enabled("btCalculation"),
        enabled("btCoefChoice"), enabled("btSave"), enabled("btPrint"), enabled("btRecalculation") };
}

void WindowTest::ExpectState(int state, bool recalculation)
{
    EXPECT_EQ(Flags(), StateFlags(state, recalculation)) << "state " << state;
}
