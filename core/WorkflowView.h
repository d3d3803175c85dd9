#pragma once
// The texts and switches of the main window's workflow, and what the workflow
// needs of whoever shows it: the window, the command-line tool, a test.

#include <QString>
#include <QStringList>

#include "MeshCalc.h"
#include "ReportText.h"

// Every text the commands read or write. The window shows each in a control of its own.
enum class TField {
    author, // the designer's name
    centreDistance, // aw as typed
    ratio, // u as typed, the gear ratio asked for
    module, // m as typed
    z1, // the tooth numbers
    z2,
    estimatedZ1, // the unrounded z1 the centre distance calls for
    actualRatio, // z2 : z1 of the pair shown
    ksi1, // the profile-shift coefficients; ksi1 may be typed over
    ksi2,
    ksiSum, // their sum
    shiftCandidate1, // the two candidates for ksi1 (the record's e1, e2)
    shiftCandidate2,
    drawingScale, // koef, the drawing's magnification
    scaledCentreDistance, // koef * aw, the centre distance on the drawing
};
inline constexpr int FieldCount = int(TField::scaledCentreDistance) + 1;

// The groups that are shown or hidden and the buttons that are enabled or disabled.
enum class TSwitch {
    inputGroup, // aw, u, m and "Расчет"
    intermediateGroup, // the tooth numbers and the shifts, "Таблица" and "Перерасчет"
    scaleGroup, // the drawing's scale, "Выбор" and "Чертеж"
    calculation, // "Расчет"
    scaleChoice, // "Выбор"
    save, // "Сохранить"
    print, // "Печать"
    recalculation, // "Перерасчет"
};
inline constexpr int SwitchCount = int(TSwitch::recalculation) + 1;

// The designed content of a field, which it holds until a command writes it.
QString DesignedText(TField field);
// Whether a switch shows a group (true) or enables a button (false).
bool IsGroup(TSwitch sw);

// What a command tells the user.
enum class TNoticeKind {
    Message, // a message box with an OK button; the command stopped
    ArithmeticFault, // the general fault report of a floating-point fault
    BadNumberFault, // the general fault report of a text that should have read as a number
    OtherFault, // the general fault report of any other error
};

struct TNotice {
    TNoticeKind kind = TNoticeKind::Message;
    QString text; // without the full stop the fault report may add
    bool IsFault() const { return kind != TNoticeKind::Message; }
    bool operator==(const TNotice&) const = default;
};

class TWorkflowView {
public:
    virtual ~TWorkflowView() = default;
    // A message or a fault, shown modally; returns when the user has closed it.
    virtual void Show(const TNotice& notice) = 0;
    // Whole lines appended at the end of the report.
    virtual void AppendLines(const TReportText& lines) = 0;
    // The report, for a view that keeps it as a TReportText: the workflow then writes each block
    // straight at its end (a block that faults leaves it as it was) and calls no AppendLines.
    virtual TReportText* ReportText() { return nullptr; }
    // The report emptied.
    virtual void ClearReport() = 0;
    // The keyboard focus to a field, its whole text selected.
    virtual void FocusField(TField) { }
    // A text the workflow wrote, only when it differs from the one before.
    virtual void TextChanged(TField, const QString&) { }
    // Whether the view wants TextChanged. One that does not lets the workflow make the text of a
    // number only when a command reads it (the texts are the same either way).
    virtual bool WatchesTexts() const { return true; }
    // A switch the workflow flipped, only when it changed.
    virtual void SwitchChanged(TSwitch, bool) { }
    // TWorkflow::Geometry() has changed: a new geometry, another koef, or none any more.
    virtual void GeometryChanged(const TMeshCalc*) { }
};
