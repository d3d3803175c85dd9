// "Пара…": a pair given by its data, calculated on the window's workflow as the command line's
// given pair is, its blocks appended to the report.
#include "CasePipeline.h"
#include "GivenPairDialog.h"
#include "Main.h"
#include "MeshWindow.h"

void TForm1::OpenGivenPair()
{
    if (!EntryOpen(meshWindow_.get(), QStringLiteral("Пару")))
        return;
    if (!givenDialog_) {
        givenDialog_ = new TGivenPairDialog(
            [this](const TGivenTexts& texts) {
                bool entered = false;
                Guard([&] { entered = EnterGivenPair(texts, givenDialog_); });
                return entered;
            },
            meshWindow_.get());
    }
    // The pair the main window holds, to start from.
    givenDialog_->SetTexts({ flow_.Text(TField::module), flow_.Text(TField::z1), flow_.Text(TField::z2),
        flow_.Text(TField::ksi1), flow_.Text(TField::ksi2) });
    givenDialog_->open();
}

bool TForm1::EnterGivenPair(const TGivenTexts& texts, QWidget* over)
{
    // Run aside first: a refusal leaves the report, the window and its fields as they are.
    if (const std::optional<QString> wrong = GivenPairRefusal(texts, flow_.Text(TField::author), flow_.DecimalSeparator())) {
        MessageBox(over, *wrong);
        return false;
    }
    // The run aside has read both tooth numbers.
    return flow_.CalculateGiven(texts.m, *ParseInt32(texts.z1), *ParseInt32(texts.z2), texts.x1, texts.x2)
        == TOutcome::Done;
}
