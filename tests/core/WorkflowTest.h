#pragma once
// A workflow on its own record with a view that records everything it is told.

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Expected.h"
#include "Workflow.h"

struct TWatchingView : TRecordingView {
    std::vector<TField> focused;
    std::vector<std::pair<TField, QString>> texts; // every TextChanged, in order
    std::vector<const TMeshCalc*> geometries; // every GeometryChanged
    std::vector<TMeshCalc> geometryValues; // the geometry of each non-null GeometryChanged

    void FocusField(TField field) override { focused.push_back(field); }
    void TextChanged(TField field, const QString& text) override { texts.emplace_back(field, text); }
    void GeometryChanged(const TMeshCalc* geometry) override
    {
        geometries.push_back(geometry);
        if (geometry)
            geometryValues.push_back(*geometry);
    }
    // The texts one field was given, in order.
    QStringList TextsOf(TField field) const
    {
        QStringList of;
        for (const auto& [f, text] : texts)
            if (f == field)
                of << text;
        return of;
    }
};

class WorkflowTest : public ::testing::Test {
protected:
    TFlags Flags() const
    {
        const auto on = [this](TSwitch sw) { return flow.IsOn(sw); };
        return { on(TSwitch::inputGroup), on(TSwitch::intermediateGroup), on(TSwitch::scaleGroup),
            on(TSwitch::calculation), on(TSwitch::scaleChoice), on(TSwitch::save), on(TSwitch::print),
            on(TSwitch::recalculation) };
    }
    // "Ввод" and "Расчет" with the inputs given (the designed ones otherwise).
    TOutcome Calculate(const char* aw = "195", const char* u = "2", const char* m = "8")
    {
        flow.Name();
        flow.Edit(TField::centreDistance, QString::fromLatin1(aw));
        flow.Edit(TField::ratio, QString::fromLatin1(u));
        flow.Edit(TField::module, QString::fromLatin1(m));
        return flow.Calculate();
    }
    QString Text(TField field) const { return flow.Text(field); }
    // The notices since the last call.
    std::vector<TNotice> Notices() { return std::exchange(view.notices, {}); }

    TMeshCalc calc;
    TWatchingView view;
    TWorkflow flow { calc, view };
};
