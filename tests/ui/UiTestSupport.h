#pragma once
// Helpers for driving the real windows in tests.

#include <memory>
#include <optional>
#include <vector>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include "CasePipeline.h"
#include "Expected.h"
#include "Main.h"
#include "MeshCalc.h"
#include "MessageBox.h"
#include "Pravila.h"

// A message box that was shown, read and closed.
struct TShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Watches for modal dialogs while a test runs: every QMessageBox that opens
// is read, recorded and closed with OK; a QFileDialog is answered from the
// queue given with AnswerFileDialog (a path to accept, or std::nullopt to
// cancel) — an unexpected file dialog is cancelled and fails the test.
// A dialog is answered from its own event loop once it has become the active
// window, as the application's events tell.
class TModalWatcher {
public:
    TModalWatcher();
    ~TModalWatcher();
    // The boxes shown since the last call, oldest first; clears the list.
    std::vector<TShownBox> TakeBoxes();
    void AnswerFileDialog(std::optional<QString> path);
    // The file name the last answered file dialog offered when it opened.
    QString LastOfferedFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TMeshWindow;

// What the command line's given pair (`gearmesh-report --m --z1 --z2 --x1 --x2`, the default
// author and separator) makes of `texts`, whose tooth numbers are whole numbers.
TCaseResult CommandLineGiven(const TGivenTexts& texts);

// A fixture with a fresh record, a main window and a rules window, shown on
// the offscreen platform. TearDown fails the test when a message box was
// shown that the test did not take with Boxes().
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A child of the main window by objectName; fails the test when missing.
    template <class W> W* Find(const char* name)
    {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }
    // "Чертеж": the mesh window, shown.
    TMeshWindow* OpenMeshWindow();
    // A left click on a control found by name.
    void Click(const char* name);
    // Focuses an edit field, selects all and types `text` over it.
    void Type(const char* name, const QString& text);
    QString Text(const char* name); // of a QLineEdit or QLabel
    // The memo's lines (its plain text split at '\n').
    QStringList MemoLines();
    // The window's groups and buttons as they are now.
    // Fails the test when "Чертеж" is not enabled exactly as "Выбор" is.
    TFlags Flags();
    // The window is in `state` (1 to 5, StateFlags), with "Перерасчет" as given.
    void ExpectState(int state, bool recalculation = true);
    std::vector<TShownBox> Boxes() { return watcher->TakeBoxes(); }

    TMeshCalc calc;
    std::unique_ptr<TModalWatcher> watcher;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm1> form;
};
