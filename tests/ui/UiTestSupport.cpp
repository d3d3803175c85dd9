#include "UiTestSupport.h"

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
#include <QTimer>

struct TModalWatcher::Impl {
    QTimer timer;
    std::vector<TShownBox> boxes;
    std::deque<std::optional<QString>> answers;
    QString lastOffered;
    bool busy = false;
    // Polls each dialog has been seen without becoming active.
    std::map<QWidget*, int> seen;

    void Poll()
    {
        if (busy)
            return;
        busy = true;
        QWidgetList candidates;
        if (QWidget* modal = QApplication::activeModalWidget())
            candidates << modal;
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* w : tops)
            if (!candidates.contains(w))
                candidates << w;
        for (QWidget* w : candidates) {
            if (!w->isVisible() || !(qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w)))
                continue;
            // Answer a dialog once it has become the active window (its
            // activation must not arrive after the answer), or after 200 ms.
            if (!w->isActiveWindow() && ++seen[w] < 40)
                continue;
            seen.erase(w);
            QPointer<QWidget> back = w->parentWidget() ? w->parentWidget()->window() : nullptr;
            if (auto* box = qobject_cast<QMessageBox*>(w))
                CloseBox(box);
            else
                AnswerDialog(static_cast<QFileDialog*>(w));
            Reactivate(back);
        }
        for (auto it = seen.begin(); it != seen.end();)
            it = candidates.contains(it->first) ? std::next(it) : seen.erase(it);
        busy = false;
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
    d->timer.setInterval(5);
    QObject::connect(&d->timer, &QTimer::timeout, [impl = d.get()] { impl->Poll(); });
    d->timer.start();
}

TModalWatcher::~TModalWatcher()
{
    d->timer.stop();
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

QStringList DefaultReport(const QString& author)
{
    return {
        QStringLiteral("Автор расчета   ") + author,
        "------------------исходные данные-------------------",
        " aw=195   m=8   u=2",
        "------------------результаты расчета----------------",
        " z1=16   z2=32",
        " Alfsb=22.296   Alfg1=34.998   Alfg2=28.919",
        " invAlfsb=0.02091   invAlfg1=0.089325   invAlfg2=0.047731",
        " ksiSum=0.396   ksi1=0.198   ksi2=0.198",
        " t=25.133",
        " rd1=64.00   rd2=128.00   sd1=13.72   sd2=13.72",
        " ro1=60.14   ro2=120.28   so1=14.68   so2=16.48",
        " rn1=65.00   rn2=130.00   sn1=13.15   sn2=12.37",
        " rv1=55.58   rv2=119.58",
        " rg1=73.42   rg2=137.42   sg1=4.81   sg2=5.71",
        " eps=1.46",
    };
}

QStringList DefaultScaledBlock()
{
    return {
        "------------------результаты с учетом масштаба-------------------",
        "   koef=5.00   aw=975.00",
        " ",
        " t=125.66",
        " rd1=320.00   rd2=640.00   sd1=68.60   sd2=68.60",
        " ro1=300.70   ro2=601.40   so1=73.42   so2=82.39",
        " rn1=325.00   rn2=650.00   sn1=65.77   sn2=61.86",
        " rv1=277.92   rv2=597.92",
        " rg1=367.08   rg2=687.08   sg1=24.1   sg2=28.5",
        " rn1tan=133.27   rn2tan=266.53",
    };
}
