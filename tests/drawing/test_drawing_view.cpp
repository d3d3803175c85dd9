// The drawing panel driven as a user drives it: zoom, pan, "Экспорт…" through its dialog,
// "Печать" through the printing seam, and the message boxes of its failures.

#include <cmath>
#include <functional>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "DrawingView.h"
#include "MeshCalc.h"
#include "SheetTables.h"

namespace {

// Answers the next modal dialog: a file dialog with `answer` (a path to accept, or cancel), a
// message box by reading and closing it.
class TModalAnswer {
public:
    TModalAnswer()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    std::optional<QString> fileAnswer;
    QString selectedFilter;
    QStringList boxes; // texts of the message boxes shown, in order
    QStringList filtersOffered;

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            box->accept();
        } else if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
            filtersOffered = dlg->nameFilters();
            if (!fileAnswer) {
                dlg->reject();
                return;
            }
            if (!selectedFilter.isEmpty())
                dlg->selectNameFilter(selectedFilter);
            // As the user types it: the folder, then the name into the name field.
            const QFileInfo file(*fileAnswer);
            dlg->setDirectory(file.absolutePath());
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(file.fileName());
            else
                dlg->selectFile(*fileAnswer);
            fileAnswer.reset();
            static_cast<QDialog*>(dlg)->accept(); // QFileDialog::accept, which adds the suffix
        }
    }
    QTimer timer_;
};

class DrawingPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        panel = std::make_unique<TDrawingPanel>([this](const QByteArray& pdf) {
            printed << pdf;
            if (!printerError.isEmpty())
                throw std::runtime_error(printerError.toStdString());
        });
        panel->resize(900, 700);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        ASSERT_EQ(panel->SetDrawing(DefaultPair(), 5.0, QStringLiteral("Иванов")), QString());
    }
    template <class W> W* Find(const char* name)
    {
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    TDrawingView* View() { return Find<TDrawingView>("DrawingView"); }
    void Wheel(int delta, QPoint at)
    {
        QWheelEvent e(at, View()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(View(), &e);
    }

    QTemporaryDir dir;
    std::unique_ptr<TDrawingPanel> panel;
    QList<QByteArray> printed;
    QString printerError;
    TModalAnswer modal;
};

TEST_F(DrawingPanelTest, WheelZoomsAboutThePointerAndKeysAboutTheMiddle)
{
    TDrawingView* v = View();
    const QRectF fitted = v->SheetRect();
    const QPoint at(200, 150);
    // The sheet's point under the pointer stays under it.
    const QPointF rel((at.x() - fitted.left()) / fitted.width(), (at.y() - fitted.top()) / fitted.height());
    Wheel(120, at);
    EXPECT_DOUBLE_EQ(v->Zoom(), 1.25);
    const QRectF zoomed = v->SheetRect();
    EXPECT_NEAR(zoomed.left() + rel.x() * zoomed.width(), at.x(), 1e-9);
    EXPECT_NEAR(zoomed.top() + rel.y() * zoomed.height(), at.y(), 1e-9);
    Wheel(-240, at);
    EXPECT_NEAR(v->Zoom(), 1.0 / 1.25, 1e-12);

    Find<QPushButton>("btFit")->click();
    EXPECT_EQ(v->Zoom(), 1.0);
    EXPECT_EQ(v->SheetRect(), fitted);
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(v, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(v->Zoom(), 1.25 * 1.25, 1e-12);
    EXPECT_EQ(v->SheetRect().center(), fitted.center());
    QTest::keyClick(v, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(v->Zoom(), 1.25, 1e-12);
    QTest::keyClick(v, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(v->Zoom(), 1.0);
}

TEST_F(DrawingPanelTest, DraggingPansTheSheet)
{
    TDrawingView* v = View();
    const QRectF before = v->SheetRect();
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QMouseEvent move(QEvent::MouseMove, QPointF(340, 270), v->mapToGlobal(QPointF(340, 270)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(340, 270));
    EXPECT_EQ(v->SheetRect().topLeft() - before.topLeft(), QPointF(40, -30));
}

TEST_F(DrawingPanelTest, PaintsTheSheetAntialiasedOnPaper)
{
    QImage img(View()->size(), QImage::Format_RGB32);
    View()->render(&img);
    // The sheet is white on the grey desk, with dark lines (thinner than a pixel when fitted) and
    // the grey of antialiasing.
    const QRect sheet = View()->SheetRect().toAlignedRect().adjusted(2, 2, -2, -2);
    int dark = 0, grey = 0, white = 0;
    for (int y = sheet.top(); y < sheet.bottom(); y += 2)
        for (int x = sheet.left(); x < sheet.right(); x += 2) {
            const int g = qGray(img.pixel(x, y));
            (g < 140 ? dark : g > 245 ? white : grey)++;
        }
    EXPECT_GT(white, 10 * dark);
    EXPECT_GT(dark, 100);
    EXPECT_GT(grey, 100);
    EXPECT_EQ(img.pixel(2, 2), QColor(128, 128, 128).rgb());
}

TEST_F(DrawingPanelTest, ExportOffersTheThreeFormatsAndWritesTheChosenOne)
{
    modal.fileAnswer = dir.filePath(QStringLiteral("mesh.dxf"));
    Find<QPushButton>("btExport")->click();
    EXPECT_EQ(modal.filtersOffered,
        QStringList(
            { QStringLiteral("SVG (*.svg)"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("DXF (*.dxf)") }));
    QFile dxf(dir.filePath(QStringLiteral("mesh.dxf")));
    ASSERT_TRUE(dxf.open(QIODevice::ReadOnly));
    const QByteArray bytes = dxf.readAll();
    EXPECT_TRUE(bytes.contains("\r\nENTITIES\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\nEOF\r\n"));

    // A name without an extension takes the chosen filter's.
    modal.fileAnswer = dir.filePath(QStringLiteral("sheet"));
    modal.selectedFilter = QStringLiteral("PDF (*.pdf)");
    Find<QPushButton>("btExport")->click();
    QFile pdf(dir.filePath(QStringLiteral("sheet.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_TRUE(modal.boxes.isEmpty()) << modal.boxes.join(u'\n').toStdString();

    // Cancelled: nothing written.
    Find<QPushButton>("btExport")->click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(DrawingPanelTest, ExportFailureIsShownWithTheFile)
{
    // A link into a folder that is not there: the dialog takes the name, and nobody, root
    // included, can write the file it names.
    const QString path = dir.filePath(QStringLiteral("mesh.svg"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing/mesh.svg")), path));
    modal.fileAnswer = path;
    Find<QPushButton>("btExport")->click();
    ASSERT_EQ(modal.boxes.size(), 1);
    EXPECT_TRUE(modal.boxes[0].contains(QStringLiteral("mesh.svg"))) << modal.boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(path)); // the link still dangles
}

TEST_F(DrawingPanelTest, PrintHandsTheSheetsPdfToThePrinterAndShowsItsFailure)
{
    Find<QPushButton>("btPrint")->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("%PDF"));
    EXPECT_TRUE(modal.boxes.isEmpty());

    printerError = QStringLiteral("Принтер по умолчанию не найден");
    Find<QPushButton>("btPrint")->click();
    ASSERT_EQ(modal.boxes, QStringList { printerError });
}

TEST_F(DrawingPanelTest, ADrawingThatCannotBeMadeDisablesTheButtonsAndSaysWhy)
{
    TMeshCalc c = DefaultPair();
    c.z1 = 0;
    const QString why = panel->SetDrawing(c, 5.0, QStringLiteral("Иванов"));
    EXPECT_TRUE(why.contains(QStringLiteral("Число зубьев колеса 1"))) << why.toStdString();
    EXPECT_FALSE(View()->HasSheet());
    EXPECT_EQ(View()->Reason(), why);
    EXPECT_FALSE(Find<QPushButton>("btExport")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btPrint")->isEnabled());
    ASSERT_EQ(panel->SetDrawing(DefaultPair(), 5.0, QStringLiteral("Иванов")), QString());
    EXPECT_TRUE(Find<QPushButton>("btExport")->isEnabled());
}

TEST_F(DrawingPanelTest, PaperChoiceResizesTheSheet)
{
    auto* paper = Find<QComboBox>("cbPaper");
    EXPECT_EQ(paper->currentText(), QStringLiteral("A1"));
    const QRectF a1 = View()->SheetRect();
    paper->setCurrentText(QStringLiteral("A4"));
    const QRectF a4 = View()->SheetRect();
    // Both fitted: the same aspect ratio, 841 / 594 against 297 / 210.
    EXPECT_NEAR(a1.width() / a1.height(), 841.0 / 594.0, 1e-9);
    EXPECT_NEAR(a4.width() / a4.height(), 297.0 / 210.0, 1e-9);
}

TEST_F(DrawingPanelTest, TablesThatDoNotFitBesideTheMeshAreOnTheSecondSheet)
{
    auto* sheet = Find<QComboBox>("cbSheet");
    // Without tables there is one sheet.
    EXPECT_EQ(View()->Sheets(), 1);
    EXPECT_FALSE(sheet->isEnabled());
    // The default pair at 5:1 on A1 leaves no room beside it for the tables.
    panel->SetTables(SheetTables(DefaultPair()));
    ASSERT_EQ(View()->Sheets(), 2);
    EXPECT_TRUE(sheet->isEnabled());
    sheet->setCurrentIndex(1);
    EXPECT_EQ(View()->ShownSheet(), 1);
    // The second sheet holds the tables and no tooth: the view paints no gear colour there.
    const QImage second = View()->grab().toImage();
    sheet->setCurrentIndex(0);
    const QImage first = View()->grab().toImage();
    const auto gearPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.green() > c.red() + 60 && c.green() > c.blue() + 60; // gear 1's green
            }
        return n;
    };
    EXPECT_GT(gearPixels(first), 100);
    EXPECT_EQ(gearPixels(second), 0);
    // Printing hands over both sheets, a page each.
    panel->findChild<QPushButton*>(QStringLiteral("btPrint"))->click();
    ASSERT_EQ(printed.size(), 1);
    const QString pdf = QString::fromLatin1(printed[0]);
    EXPECT_EQ(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 2) << "pages in the printed PDF";
    // A paper with room for them again brings the selector back to the one sheet.
    panel->SetDrawing(PublishedPair(), 1.0, QStringLiteral("Иванов"));
    panel->SetTables(SheetTables(PublishedPair()));
    EXPECT_EQ(View()->Sheets(), 1);
    EXPECT_EQ(View()->ShownSheet(), 0);
    EXPECT_FALSE(sheet->isEnabled());
}

// A zoom and a pan on one paper give way to the whole of the next sheet, fitted; from the list
// and from SetPaper alike.
TEST_F(DrawingPanelTest, AnotherPaperIsFitted)
{
    auto* paper = Find<QComboBox>("cbPaper");
    const QRectF fitted = View()->SheetRect();
    const auto zoomAndPan = [&] {
        Wheel(360, QPoint(120, 90));
        QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        QMouseEvent move(QEvent::MouseMove, QPointF(340, 250), View()->mapToGlobal(QPointF(340, 250)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
        QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(340, 250));
        ASSERT_NE(View()->Zoom(), 1.0);
        ASSERT_NE(View()->Pan(), QPointF());
    };
    zoomAndPan();
    paper->setCurrentText(QStringLiteral("A3"));
    EXPECT_EQ(View()->Zoom(), 1.0);
    EXPECT_EQ(View()->Pan(), QPointF());
    const QRectF a3 = View()->SheetRect();
    EXPECT_TRUE(QRectF(View()->rect()).contains(a3));
    // Fitted: the sheet touches the view's margin on one side or the other.
    EXPECT_TRUE(std::abs(a3.width() - fitted.width()) < 1e-9 || std::abs(a3.height() - fitted.height()) < 1e-9);

    zoomAndPan();
    panel->SetPaper(TPaper::A1);
    EXPECT_EQ(paper->currentText(), QStringLiteral("A1"));
    EXPECT_EQ(View()->Zoom(), 1.0);
    EXPECT_EQ(View()->Pan(), QPointF());
    EXPECT_EQ(View()->SheetRect(), fitted);
}

} // namespace
