// "Подбор…": the search window opened with the main window's inputs and the load tab's, which
// it reads again at each "Искать", a chosen variant shown in the mesh window with a note, and
// "В расчет" through the workflow's commands.
#include <QLineEdit>

#include "DrawingView.h"
#include "GivenPair.h"
#include "Main.h"
#include "MeshWindow.h"
#include "PairEntry.h"
#include "SearchWindow.h"

namespace {

// The scale a variant is drawn at while the mesh window has none yet (a "Расчет" starts with it).
constexpr double VariantKoef = 5.0;

TGivenPair PairOf(const TVariant& v) { return { v.m, v.z1, v.z2, v.x1, v.x2 }; }

} // namespace

void TForm1::OpenSearch()
{
    if (!searchWindow_) {
        searchWindow_ = std::make_unique<TSearchWindow>();
        connect(searchWindow_.get(), &TSearchWindow::variantChosen, this,
            [this](const TVariant& v) { Guard([this, &v] { ShowVariant(v); }); });
        connect(searchWindow_.get(), &TSearchWindow::enterRequested, this,
            [this](const TVariant& v) { Guard([this, &v] { EnterVariant(v); }); });
        searchWindow_->SetInputs([this] { return SearchStart(); });
    }
    searchWindow_->Open(SearchStart());
}

TSearchStart TForm1::SearchStart() const
{
    TSearchStart start;
    start.aw = flow_.Text(TField::centreDistance);
    start.u = flow_.Text(TField::ratio);
    start.m = flow_.Text(TField::module);
    start.sep = flow_.DecimalSeparator();
    if (meshWindow_) {
        for (int f = 0; f < LoadFieldCount; ++f)
            start.load[std::size_t(f)] = meshWindow_->LoadText(TLoadField(f));
    }
    return start;
}

void TForm1::ShowVariant(const TVariant& variant)
{
    if (!meshWindow_)
        return;
    TMeshCalc calc {};
    TSilentView quiet; // a pair only shown: its messages have no place to go
    // The search kept only pairs CalcGivenPair accepts.
    if (const std::optional<std::string> wrong = CalcGivenPair(calc, PairOf(variant), quiet)) {
        MessageBox(searchWindow_.get(), QString::fromStdString(*wrong));
        return;
    }
    calc.koef = meshWindow_->Koef() > 0.0 ? meshWindow_->Koef() : VariantKoef;
    const QChar sep = flow_.DecimalSeparator();
    meshWindow_->UpdateFromRecord(calc, calc.koef, sep);
    drawingPanel_->SetTables(meshWindow_->SheetTables());
    drawingPanel_->SetDrawing(calc, calc.koef, flow_.Text(TField::author), sep);
    // Until the main window's pair is shown again.
    meshWindow_->ShowVariantNote(QStringLiteral("Вариант подбора (не пара главного окна): ") + VariantText(variant, sep)
        + QStringLiteral(" — «В расчет» вводит его в расчет."));
    meshWindow_->show();
}

bool TForm1::EntryOpen(QWidget* over, const QString& what)
{
    // The inputs are there to type into only after "Ввод".
    if (flow_.IsOn(TSwitch::inputGroup))
        return true;
    MessageBox(over, what + QStringLiteral(" нельзя ввести в расчет: сначала введите автора расчета («Ввод»)."));
    return false;
}

void TForm1::EnterVariant(const TVariant& variant)
{
    QWidget* over = searchWindow_ ? static_cast<QWidget*>(searchWindow_.get()) : this;
    if (!EntryOpen(over, QStringLiteral("Вариант")))
        return;
    const QChar sep = flow_.DecimalSeparator();
    const TGivenPair pair = PairOf(variant);
    const TPairEntry entry = PairEntry(pair, variant.aw, sep);
    if (TryEntry(entry, pair, variant.aw, flow_.Text(TField::author), sep)) {
        // The rules do not reach the very pair: it goes in as given by its data.
        if (!EnterGivenPair(GivenTexts(pair, sep), over))
            return;
    } else {
        // As the user would: the texts typed, then the commands; the dry run has shown each succeeds.
        edInputaw->setText(entry.aw);
        edInputu->setText(entry.u);
        edInputm->setText(entry.m);
        if (flow_.Calculate() != TOutcome::Done || flow_.SetToothNumbers(entry.z1, entry.z2) != TOutcome::Done)
            return;
        edksi1->setText(entry.ksi1);
        if (flow_.Recalculate() != TOutcome::Done)
            return;
    }
    raise();
    activateWindow();
}
