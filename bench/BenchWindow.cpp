#include "BenchWindow.h"

#include <fstream>
#include <map>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

std::map<int, std::unique_ptr<TBenchWindow>>& Windows()
{
    static std::map<int, std::unique_ptr<TBenchWindow>> windows;
    return windows;
}

class TPaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TBenchWindow::TBenchWindow()
    : form_(calc_)
    , boxWatch_(std::make_unique<QTimer>())
    , paintCounter_(std::make_unique<TPaintCounter>())
{
    // A modal box runs its own event loop; this timer fires inside it.
    boxWatch_->setInterval(10);
    QObject::connect(boxWatch_.get(), &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box_.isEmpty())
                box_ = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    boxWatch_->start();

    form_.SetRulesWindow(&form2_);
    form_.show();
    form_.mmOutPut->viewport()->installEventFilter(paintCounter_.get());
    Settle();
    form_.btName->click();
    form_.btCalculation->click();
    Settle();
    if (const QString box = TakeUnexpectedBox(); !box.isEmpty())
        fault_ = QStringLiteral("message box: ") + box;
    else if (form_.btCalculation->isEnabled() || Lines() != 16)
        fault_ = QStringLiteral("\"Расчет\" did not complete");
}

TBenchWindow::~TBenchWindow() = default;

int TBenchWindow::Lines() const
{
    const QTextDocument* doc = form_.mmOutPut->document();
    return doc->blockCount() - (doc->lastBlock().text().isEmpty() ? 1 : 0);
}

void TBenchWindow::FillTo(int lines)
{
    while (fault_.isEmpty()) {
        const int before = Lines();
        form_.btRecalculation->click();
        Settle();
        form_.btCoefChoice->click();
        Settle();
        if (const QString box = TakeUnexpectedBox(); !box.isEmpty())
            fault_ = QStringLiteral("message box: ") + box;
        else if (Lines() != before + 22)
            fault_ = QStringLiteral("\"Перерасчет\" and \"Выбор\" did not append their blocks");
        else if (Lines() >= lines)
            break;
    }
}

void TBenchWindow::EmptyMemo()
{
    // Clearing changes nothing else: "Перерасчет" and "Выбор" stay enabled.
    form_.mmOutPut->clear();
    Settle();
}

void TBenchWindow::TruncateTo(int lines)
{
    QTextDocument* doc = form_.mmOutPut->document();
    const QTextBlock first = doc->findBlockByNumber(lines);
    if (!first.isValid())
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(first.position());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    Settle();
}

void TBenchWindow::Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QString TBenchWindow::TakeUnexpectedBox()
{
    QString box;
    box.swap(box_);
    return box;
}

int TBenchWindow::TakePaints()
{
    auto* counter = static_cast<TPaintCounter*>(paintCounter_.get());
    const int paints = counter->paints;
    counter->paints = 0;
    return paints;
}

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

TBenchWindow& WindowWithLines(int lines)
{
    std::unique_ptr<TBenchWindow>& w = Windows()[lines];
    if (!w) {
        const double before = ResidentMiB();
        w = std::make_unique<TBenchWindow>();
        if (lines == 0)
            w->EmptyMemo();
        else
            w->FillTo(lines);
        w->buildMiB_ = ResidentMiB() - before;
    }
    return *w;
}

int RunWindowBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows go before the application.
    Windows().clear();
    return 0;
}
