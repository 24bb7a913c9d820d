/*
 * Drives the Qt layer through real widgets: dialogs built from templates, message boxes, the main
 * window with its menus and painting, fonts, icons and the conversion of text to and from
 * Windows-1251. Calls that run a modal window do not return until it is answered, so the tests
 * first queue their answers in a TModalDriver, which watches the whole application and plays one
 * answer inside the loop of each modal that shows. Tests of the main window share a fixture that
 * installs a screen globally, starts the program on it and takes both down in reverse order; a
 * fixture derived from it also stops the clock that the casting reads. What a user entered is
 * checked in the transfer record after the modal call has returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>

#include "tests/scripted/session_stand_in.h"
#include "app/oracle_app.h"
#include "app/oracle_window.h"
#include "hexagram/casting.h"
#include "hexagram/generator.h"
#include "numerology/kabbalah.h"
#include "numerology/letters.h"
#include "resources/ids.h"
#include "ui/collection.h"
#include "ui/qt/qt_dialog.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_message_box.h"
#include "ui/qt/qt_painter_dc.h"
#include "ui/qt/qt_screen.h"
#include "ui/session.h"
#include "ui/qt/qt_text.h"
#include "ui/resources.h"
#include "ui/win1251.h"
#include "tests/watchdog.h"

using namespace ui::literals;

namespace {

// Runs one action on each modal window as it shows, inside its own loop; a
// watchdog closes any modal that nobody answers, so a test fails instead of hanging.
class TModalDriver : public QObject {
 public:
  // Filtering the application object shows the driver the events of every widget, including modals
  // created later deep inside the code under test. The watchdog ticks every five seconds from here
  // on, not from the showing of a modal, so a test must be through with its modals before the
  // first tick.
  TModalDriver() {
    qApp->installEventFilter(this);
    Watchdog.setInterval(5000);
    QObject::connect(&Watchdog, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal window was left unanswered: " << modal->windowTitle().toStdString();
        // A dialog may turn close() down, so a QDialog is rejected as well; that ends its loop and
        // lets the blocked call return to the test.
        modal->close();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      }
    });
    Watchdog.start();
  }
  ~TModalDriver() override { qApp->removeEventFilter(this); }

  // Taken from the front, one for each modal in the order they show. When the queue runs dry, a
  // further modal stays up until the watchdog reports it.
  std::deque<std::function<void(QWidget*)>> Actions;
  // Counts every show of a modal window, answered or not, so a test can prove that no unexpected
  // box came up.
  int Shown = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() && widget->isModal()) {
      ++Shown;
      // The show event arrives before the modal's own loop has begun. The zero timer puts the
      // answer off until that loop runs, because a click made now would come before there is a
      // loop to end.
      QTimer::singleShot(0, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || Actions.empty()) return;
        auto action = std::move(Actions.front());
        // Removed before it runs: an action may itself bring up another modal, whose answer is
        // then the new front of the queue.
        Actions.pop_front();
        action(modal);
      });
    }
    // The driver only watches; returning true would keep the show event from its widget.
    return false;
  }

 private:
  QTimer Watchdog;
};

void SendKey(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

// Gives null for a control that is no push button. The callers use the result unchecked, so the id
// has to be that of a button.
QPushButton* ButtonWithId(ui::qt::TQtDialog* dialog, int id) {
  return qobject_cast<QPushButton*>(dialog->ControlWidget(id));
}

// Dialog units ----------------------------------------------------------------

TEST(DialogUnits, BaseUnitsComeFromTheFont) {
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  const ui::TBaseUnits units = ui::qt::BaseUnitsOf(font);
  EXPECT_EQ(units.Y, metrics.height());
  // The horizontal unit is the average width of the 52 Latin letters: an alphabet 364 pixels wide
  // gives 7. One pixel of difference is allowed for rounding.
  EXPECT_NEAR(units.X, metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0, 1.0);
}

// Dialogs from templates ------------------------------------------------------

class TListDialog : public ui::TDialog {
 public:
  // Serves the templates with a keyword list. The id must name one that has a control with
  // id_Keywords, or the list box has nothing to stand for.
  explicit TListDialog(int id) : TDialog(nullptr, id) { new ui::TListBox(this, res::id_Keywords); }
};

TEST(QtDialog, IsBuiltFromItsTemplateInDialogUnits) {
  const ui::TDialogTemplate* dialogTemplate = ui::FindDialogTemplate(res::dlg_DreamBook);
  ASSERT_NE(dialogTemplate, nullptr);
  ui::TStrCollection strings(3, 1);
  for (const char* s : {"а", "б", "в"}) strings.Insert(s);
  // The second row is chosen beforehand, so a later change in either direction can be told from no
  // change.
  ui::TListBoxData record{&strings, 1};
  TListDialog dialog(res::dlg_DreamBook);
  dialog.TransferBuffer = &record;
  ui::qt::TQtDialog window(dialog, *dialogTemplate, nullptr);
  const ui::TBaseUnits units = ui::qt::BaseUnitsOf(window.font());
  // The expected size goes through the same conversion with the window's own font, so the test
  // holds for whatever font the desktop gives.
  EXPECT_EQ(window.size(), ui::qt::DialogUnitsToRect(0, 0, 179, 119, units).size());
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8(" Сонник"));
  for (const ui::TDialogItem& item : dialogTemplate->Items) {
    // Items with the id -1 cannot be told apart by id, so they are passed over here; the label is
    // looked up by its type below.
    if (item.Id == -1) continue;
    QWidget* widget = window.ControlWidget(item.Id);
    ASSERT_NE(widget, nullptr) << item.Id;
    const QRect rect = ui::qt::DialogUnitsToRect(item.X, item.Y, item.Cx, item.Cy, units);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
      // The list is cut to its last whole row, as the platform's were.
      const int frame = list->frameWidth();
      const int row = list->sizeHintForRow(0);
      // With a frame of 1, rows of 15 and a template height of 100, the list is 92 high: six rows
      // and the frame. That is no more than 100 and above 85, so at most a part of one row has
      // been cut off.
      EXPECT_EQ((widget->height() - 2 * frame) % row, 0);
      EXPECT_GT(widget->height(), rect.height() - row);
      EXPECT_LE(widget->height(), rect.height());
      EXPECT_EQ(widget->geometry().topLeft(), rect.topLeft());
      EXPECT_EQ(widget->width(), rect.width());
    } else {
      EXPECT_EQ(widget->geometry(), rect) << item.Id;
    }
  }
  auto* label = window.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString::fromUtf8("Что приснилось:"));
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(ButtonWithId(&window, ui::IDOK)->text(), "Ok");
  EXPECT_EQ(ButtonWithId(&window, ui::IDCANCEL)->text(), QString::fromUtf8("Отмена"));
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(QtDialog, AboutUsesItsOwnSmallerFontAndHelpTheSystemFont) {
  ui::TDialog about(nullptr, res::dlg_About);
  ui::qt::TQtDialog aboutWindow(about, *ui::FindDialogTemplate(res::dlg_About), nullptr);
  // The size in points comes from the template, whereas the help dialog below has to agree with
  // the application's font.
  EXPECT_EQ(aboutWindow.font().pointSize(), 8);
  EXPECT_EQ(aboutWindow.size(),
            ui::qt::DialogUnitsToRect(0, 0, 142, 92, ui::qt::BaseUnitsOf(aboutWindow.font())).size());
  EXPECT_EQ(aboutWindow.windowTitle(), QString::fromUtf8("  О программе"));
  QStringList lines;
  for (auto* label : aboutWindow.findChildren<QLabel*>()) lines << label->text();
  // Stops the test before the index below could reach past the list.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QString::fromUtf8("Веданор for Windows."));

  ui::TDialog help(nullptr, res::dlg_Help);
  ui::qt::TQtDialog helpWindow(help, *ui::FindDialogTemplate(res::dlg_Help), nullptr);
  EXPECT_EQ(helpWindow.font().families(), QApplication::font().families());
  EXPECT_EQ(helpWindow.font().pointSizeF(), QApplication::font().pointSizeF());
  // Where a dialog's face holds every letter a dialog can show, typed ones
  // too, it shows them in that face alone; here both faces do.
  for (const QFont& font : {aboutWindow.font(), helpWindow.font()}) {
    EXPECT_TRUE((font.styleStrategy() & QFont::NoFontMerging) != 0) << font.family().toStdString();
    const QFontMetrics metrics(font);
    for (const QChar c : ui::qt::Win1251Letters()) EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
  }
  auto* text = helpWindow.findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->wordWrap());
  // Pins the length of the whole text, so a resource cut short or a line end converted twice is
  // noticed without repeating the text here.
  EXPECT_EQ(text->text().size(), 466);
  EXPECT_EQ(helpWindow.windowTitle(), QString::fromUtf8(" Справка"));
}

// Keys ---------------------------------------------------------------------------

struct TKeyCase {
  // Becomes the last part of the test's name, for which the test library allows letters, digits
  // and underscores and no spaces; it must also differ from the other names.
  const char* Name;
  // Runs inside the dialog's modal loop and has to end the dialog, or RunModal returns only when
  // the watchdog steps in.
  std::function<void(ui::qt::TQtDialog*)> Act;
  int EndCode;
  int StoredSelection;  // what the record holds afterwards
};

class QtDialogKeysTest : public testing::TestWithParam<TKeyCase> {};

TEST_P(QtDialogKeysTest, EndTheDialogAsTheDialogManagerDid) {
  ui::TStrCollection strings(3, 1);
  for (const char* s : {"а", "б", "в"}) strings.Insert(s);
  ui::TListBoxData record{&strings, 1};
  TListDialog dialog(res::dlg_DreamBook);
  dialog.TransferBuffer = &record;
  ui::qt::TQtDialog window(dialog, *ui::FindDialogTemplate(res::dlg_DreamBook), nullptr);
  TModalDriver driver;
  // The window is taken from the test and not from the driver's argument, because the cases need
  // it as a TQtDialog to reach controls by their id.
  driver.Actions.push_back([&](QWidget*) { GetParam().Act(&window); });
  EXPECT_EQ(window.RunModal(), GetParam().EndCode);
  // The record starts at 1. Leaving with OK stores the row then current, and leaving in any other
  // way must keep the 1.
  EXPECT_EQ(record.Selection, GetParam().StoredSelection);
}

// The stored numbers follow from the start at row 1: Down and Enter give 2, a double click on the
// first row followed by OK gives 0, OK alone keeps 1, and the ways that cancel leave 1 even after
// the selection has moved.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, QtDialogKeysTest,
    testing::Values(
        // The list has the focus as the dialog opens: arrows move, Enter means OK.
        TKeyCase{"DownThenEnterInTheList",
                 [](ui::qt::TQtDialog* w) {
                   // A failed assertion leaves just this function, not the test. The dialog then
                   // stays open until the driver's watchdog closes it.
                   ASSERT_EQ(w->focusWidget(), w->ControlWidget(res::id_Keywords));
                   SendKey(w->focusWidget(), Qt::Key_Down);
                   SendKey(w->focusWidget(), Qt::Key_Return);
                 },
                 ui::IDOK, 2},
        TKeyCase{"Escape", [](ui::qt::TQtDialog* w) {
                   // Moves the selection to 2 first, so a dialog that stored its data on Escape
                   // would be caught by the record.
                   SendKey(w->ControlWidget(res::id_Keywords), Qt::Key_Down);
                   SendKey(w, Qt::Key_Escape);
                 },
                 ui::IDCANCEL, 1},
        TKeyCase{"CloseBox", [](ui::qt::TQtDialog* w) { w->close(); }, ui::IDCANCEL, 1},
        TKeyCase{"EnterOnTheFocusedCancelButton",
                 [](ui::qt::TQtDialog* w) {
                   // With the focus on a button Enter presses that button, and not the default
                   // one, which would give IDOK.
                   ButtonWithId(w, ui::IDCANCEL)->setFocus();
                   SendKey(ButtonWithId(w, ui::IDCANCEL), Qt::Key_Return);
                 },
                 ui::IDCANCEL, 1},
        TKeyCase{"ClickOk", [](ui::qt::TQtDialog* w) { ButtonWithId(w, ui::IDOK)->click(); }, ui::IDOK, 1},
        TKeyCase{"DoubleClickOnlySelects",
                 [](ui::qt::TQtDialog* w) {
                   auto* list = qobject_cast<QListWidget*>(w->ControlWidget(res::id_Keywords));
                   // The rectangle is in the coordinates of the list's viewport, so the click
                   // below goes to the viewport and not to the list with its frame.
                   const QRect item = list->visualItemRect(list->item(0));
                   QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
                   // Still open after the double click, so the code that RunModal returns comes
                   // from the click on OK.
                   EXPECT_TRUE(w->isVisible());
                   ButtonWithId(w, ui::IDOK)->click();
                 },
                 ui::IDOK, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

class TEditDialog : public ui::TDialog {
 public:
  TEditDialog() : TDialog(nullptr, res::dlg_Kabbalah) {
    new ui::TEdit(this, res::id_Surname, 21);
    new ui::TEdit(this, res::id_FirstName, 21);
    new ui::TEdit(this, res::id_BirthYear, 5);
  }
};

TEST(QtDialog, EditsHoldOnlyWhatTheirFieldCanAndShowTheRecord) {
  // The fields are read and written by their position in this buffer, so the arrays stand in the
  // order of the edits and with the lengths given to them.
  struct {
    char Surname[21];
    char FirstName[21];
    char Year[5];
  } record{};
  // One byte a letter in Windows-1251: six letters and the closing zero lie well within the 21
  // bytes.
  std::strcpy(record.Surname, "Иванов"_cp1251);
  TEditDialog dialog;
  dialog.TransferBuffer = &record;
  ui::qt::TQtDialog window(dialog, *ui::FindDialogTemplate(res::dlg_Kabbalah), nullptr);
  auto* surname = qobject_cast<QLineEdit*>(window.ControlWidget(res::id_Surname));
  auto* firstName = qobject_cast<QLineEdit*>(window.ControlWidget(res::id_FirstName));
  auto* year = qobject_cast<QLineEdit*>(window.ControlWidget(res::id_BirthYear));
  ASSERT_TRUE(surname && firstName && year);
  EXPECT_EQ(surname->text(), QString::fromUtf8("Иванов"));
  // The dialog opens in the first field left empty.
  EXPECT_EQ(window.focusWidget(), firstName);

  // The emoji, the Chinese character and the combining accent fall away, while the «e» under the
  // accent stays. What is left is cut at twenty characters: «Я», «e» and eighteen more «Я».
  firstName->insert(QString::fromUtf8("Я😀中e\u0301ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"));
  // Six digits into a field of four: the last two are refused and not moved in from the front.
  year->insert(QStringLiteral("197512"));
  EXPECT_EQ(firstName->text(), QString::fromUtf8("ЯeЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"));
  EXPECT_EQ(year->text(), QStringLiteral("1975"));
  // A paste that starts with U+FFFE is not a byte-swapped text: U+3D04 is no «н».
  surname->clear();
  surname->insert(QString(QChar(0xFFFE)) + QChar(0x3D04) + QString::fromUtf8("Ян"));
  EXPECT_EQ(surname->text(), QString::fromUtf8("Ян"));
  // Puts the name back after the paste above, so that no field is left empty when the dialog is
  // run.
  surname->setText(QString::fromUtf8("Иванов"));

  TModalDriver driver;
  driver.Actions.push_back([&](QWidget*) { SendKey(year, Qt::Key_Return); });
  EXPECT_EQ(window.RunModal(), ui::IDOK);
  // The record is read after the loop has ended, since the fields reach the buffer when the dialog
  // closes with OK. The letters lie there as Windows-1251 bytes and are converted back for the
  // comparison.
  EXPECT_EQ(ui::Win1251ToUtf8(record.FirstName), "ЯeЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ");
  EXPECT_STREQ(record.Year, "1975");
}

// Message boxes -------------------------------------------------------------------

TEST(QtMessageBox, ShowsTheStyleIconAndRussianButtons) {
  struct TCase {
    unsigned Style;
    ui::TBoxIcon Icon;
    QStringList Buttons;
    // Whether a screen reader is to be told of the box as an alert, which follows from the icon
    // and not from the buttons.
    bool Alert;
  };
  const std::vector<TCase> cases = {
      {ui::MB_OK | ui::MB_ICONINFORMATION, ui::TBoxIcon::Information, {"OK"}, false},
      {ui::MB_OK | ui::MB_ICONEXCLAMATION, ui::TBoxIcon::Exclamation, {"OK"}, true},
      {ui::MB_OK | ui::MB_ICONHAND, ui::TBoxIcon::Hand, {"OK"}, true},
      {ui::MB_YESNO | ui::MB_ICONQUESTION, ui::TBoxIcon::Question, {QString::fromUtf8("Да"), QString::fromUtf8("Нет")}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    const auto box = ui::qt::MakeMessageBox(nullptr, "первая\r\nвторая"_cp1251, " Выход"_cp1251, c.Style);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(" Выход"));
    // The line end of the platform's texts becomes a single newline before the text is shown.
    EXPECT_EQ(box->text(), QString::fromUtf8("первая\nвторая"));
    EXPECT_EQ(box->icon(), c.Icon);
    QStringList labels;
    for (auto* button : box->buttons()) labels << button->text();
    EXPECT_EQ(labels, c.Buttons);
    // Messages and questions are dialogs to a screen reader, errors and warnings alerts.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), c.Alert ? QAccessible::AlertMessage : QAccessible::Dialog);
  }
}

TEST(QtMessageBox, AnswersWithThePlatformIdsAndEscapeIsNotYes) {
  ui::qt::TQtScreen screen;
  TModalDriver driver;
  // Finds the button by its visible words, so the test also fails when a label changes: nothing is
  // clicked then and the watchdog reports the box.
  auto press = [](const char* label) {
    return [label](QWidget* modal) {
      for (auto* button : modal->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(label)) button->click();
    };
  };
  // One answer for each of the five calls below, in their order. Escape is tried on both kinds of
  // box: on a question it must count as No, and on a box with a lone OK it counts as OK.
  driver.Actions = {press("Нет"), press("Да"), [](QWidget* m) { SendKey(m, Qt::Key_Escape); },
                    [](QWidget* m) { SendKey(m, Qt::Key_Escape); }, press("OK")};
  EXPECT_EQ(screen.ShowMessageBox(nullptr, "?", " Выход"_cp1251, ui::MB_YESNO | ui::MB_ICONQUESTION), ui::IDNO);
  EXPECT_EQ(screen.ShowMessageBox(nullptr, "?", " Выход"_cp1251, ui::MB_YESNO | ui::MB_ICONQUESTION), ui::IDYES);
  EXPECT_EQ(screen.ShowMessageBox(nullptr, "?", " Выход"_cp1251, ui::MB_YESNO | ui::MB_ICONQUESTION), ui::IDNO);
  EXPECT_EQ(screen.ShowMessageBox(nullptr, "!", " Сонник"_cp1251, ui::MB_OK | ui::MB_ICONINFORMATION), ui::IDOK);
  EXPECT_EQ(screen.ShowMessageBox(nullptr, "!", " Сонник"_cp1251, ui::MB_OK | ui::MB_ICONINFORMATION), ui::IDOK);
  EXPECT_EQ(driver.Shown, 5);
}

TEST(QtScreen, ADialogWithoutATemplateIsAFailureNotACrash) {
  ui::qt::TQtScreen screen;
  ui::TDialog dialog(nullptr, 4242);
  // No driver is needed: the missing template is noticed before a window or a loop exists, so the
  // call returns at once.
  EXPECT_EQ(screen.RunDialog(dialog), ui::em_InvalidWindow);
}

// The main window -------------------------------------------------------------------

class QtMainWindowTest : public testing::Test {
 protected:
  QtMainWindowTest() {
    // The screen has to be in place before Init, which opens the main window through it; the
    // widget can be asked for only after that.
    ui::SetScreen(&screen);
    app.Init("MouseMsg");
    main = screen.MainWidget();
  }
  ~QtMainWindowTest() override {
    // The program is ended while its screen is still installed. Afterwards the global pointer is
    // cleared, because the screen it points to dies with this fixture.
    app.Done();
    ui::SetScreen(nullptr);
  }
  // Declared before the program, so it is destroyed after it.
  ui::qt::TQtScreen screen;
  app::TOracleApp app;
  ui::qt::TQtMainWindow* main = nullptr;
};

TEST_F(QtMainWindowTest, OpensWithItsOuterFrameTitleAndMenu) {
  ASSERT_NE(main, nullptr);
  // The rectangle is that of the outer frame, title bar included; the client area is smaller by
  // the frame.
  EXPECT_EQ(main->frameGeometry(), QRect(175, 180, 450, 250));
  EXPECT_EQ(main->windowTitle(), QString::fromUtf8(" Веданор for Windows"));
  EXPECT_TRUE(main->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(main->windowIcon().isNull());
  QStringList entries;
  for (QAction* popup : main->menuBar()->actions()) {
    entries << popup->text();
    // Items are indented and separators written as a dash, the same way as in the list built from
    // the resource below, so that the two can be compared as a whole.
    for (QAction* item : popup->menu()->actions()) entries << (item->isSeparator() ? "-" : "  " + item->text());
  }
  // The menu resource as it stands, which the program's own test pins.
  QStringList resource;
  for (const ui::TMenuPopup& popup : ui::FindMenu(res::MainMenu)->Popups) {
    resource << ui::qt::ToQString(popup.Text);
    for (const ui::TMenuItem& item : popup.Items)
      resource << (item.Text == nullptr ? QStringLiteral("-") : "  " + ui::qt::ToQString(item.Text));
  }
  EXPECT_EQ(entries, resource);
  // Two empty lists would be equal too; this one known entry shows that there was something to
  // compare.
  EXPECT_TRUE(entries.contains(QString::fromUtf8("  &Кабалистика")));
}

// Records the size the client area has at each of its paints.
class TPaintRecorder : public QObject {
 public:
  // Has to exist before the main window does, or its first paint goes unrecorded.
  TPaintRecorder() { qApp->installEventFilter(this); }
  ~TPaintRecorder() override { qApp->removeEventFilter(this); }
  std::vector<QSize> Sizes;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<ui::qt::TQtClientArea*>(object) != nullptr)
      Sizes.push_back(static_cast<QWidget*>(object)->size());
    // The paint event goes on to its widget; the recorder must not change what is drawn.
    return false;
  }
};

TEST(QtMainWindowStart, MapsAtItsFinalSizeAndPaintsOnce) {
  TPaintRecorder paints;
  ui::qt::TQtScreen screen;
  ui::SetScreen(&screen);
  app::TOracleApp app;
  app.Init("MouseMsg");
  QTest::qWait(200);  // room for a second paint, were there one
  ui::qt::TQtMainWindow* main = screen.MainWidget();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->frameGeometry(), QRect(175, 180, 450, 250));
  // The frame was known before the window mapped: the first picture is the final one.
  ASSERT_EQ(paints.Sizes.size(), 1u);
  EXPECT_EQ(paints.Sizes.front(), main->ClientArea()->size());
  app.Done();
  ui::SetScreen(nullptr);
}

TEST_F(QtMainWindowTest, TheCloseBoxAsksAndOnlyYesEndsTheLoop) {
  TModalDriver driver;
  QStringList asked;
  auto answer = [&](const char* label) {
    // The label is captured by value, as the parameter is gone when the answer runs; the list is
    // captured by reference and must outlive the driver's actions.
    return [&asked, label](QWidget* modal) {
      asked << modal->windowTitle() + ":" + qobject_cast<ui::qt::TQtMessageBox*>(modal)->text();
      for (auto* button : modal->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(label)) button->click();
    };
  };
  driver.Actions = {answer("Нет"), answer("Да")};
  // No message loop runs yet. The close waits for its own box, so the answer is known when it
  // returns and the window must still be there.
  main->close();
  EXPECT_TRUE(main->isVisible());
  // Queued beforehand, because RunMessageLoop does not return until the second answer, Yes, has
  // ended it.
  QTimer::singleShot(0, main, [this] { main->close(); });
  EXPECT_EQ(screen.RunMessageLoop(), 0);
  EXPECT_FALSE(main->isVisible());
  // Both closes must have asked the same question, hence the same text twice.
  EXPECT_EQ(asked, QStringList(2, QString::fromUtf8(" Выход:Выйти из программы?")));
}

TEST_F(QtMainWindowTest, PaintsTheBannerAndIconsAtTheirPlacesEveryTime) {
  QWidget* client = main->ClientArea();
  const QImage first = client->grab().toImage();
  const QColor banner(150, 155, 0);
  // Some pixel of the word is the banner colour, and none outside its cells.
  int bannerPixels = 0;
  // Counts exact matches, so the blended pixels at the edges of the letters are left out. The
  // bounds on the image keep pixelColor from being asked outside it when the client area is
  // smaller than the region.
  for (int y = 45; y < 45 + 60 && y < first.height(); ++y)
    for (int x = 130; x < 420 && x < first.width(); ++x) bannerPixels += first.pixelColor(x, y) == banner;
  EXPECT_GT(bannerPixels, 200);
  // Row 40 lies five pixels above the word's first row and must be free of its colour over the
  // whole width.
  for (int x = 0; x < first.width(); ++x) EXPECT_NE(first.pixelColor(x, 40), banner);

  const QImage icon = ui::qt::PixmapFromResource(*ui::FindIcon(res::ProgramIcon)).toImage();
  // The icon stands at both places, and four points of each are compared with the same points of
  // the resource: two opposite corners, the middle and one off the diagonal.
  for (const QPoint at : {QPoint(3, 3), QPoint(407, 3)})
    for (const QPoint p : {QPoint(0, 0), QPoint(16, 16), QPoint(31, 31), QPoint(5, 20)})
      EXPECT_EQ(first.pixelColor(at + p), icon.pixelColor(p)) << at.x() << " " << p.x() << "," << p.y();

  // Asks for a repaint of the whole client area; the second picture must match the first pixel for
  // pixel, so nothing may depend on what was on the screen before.
  ui::InvalidateRect(app.MainWindow.get(), nullptr, true);
  QApplication::processEvents();
  EXPECT_EQ(client->grab().toImage(), first);
}

TEST_F(QtMainWindowTest, ANarrowWindowCutsTheRightIconOff) {
  main->resize(300, main->height());
  const QImage image = main->ClientArea()->grab().toImage();
  // The right icon begins at 407, so in a client area narrower than that no part of it can show,
  // while the left one keeps its place.
  EXPECT_LT(image.width(), 407);
  const QImage icon = ui::qt::PixmapFromResource(*ui::FindIcon(res::ProgramIcon)).toImage();
  EXPECT_EQ(image.pixelColor(3 + 16, 3 + 16), icon.pixelColor(16, 16));
}

// Fonts ----------------------------------------------------------------------------

TEST(QtFonts, TakeTheFirstInstalledFaceWithCyrillicAloneAndWithoutMerging) {
  // A face that two foundries ship is listed as "Family [Foundry]".
  const QStringList installed = QFontDatabase::families();
  auto isInstalled = [&installed](const char* family) {
    const QString name = QString::fromLatin1(family);
    // The pattern wants a space and a bracket straight after the name, so "Liberation Sans" is not
    // taken as found because of a longer name such as "Liberation Sans Narrow". The name is
    // escaped, as it may hold characters with a meaning in a pattern.
    return installed.contains(name) || !installed.filter(QRegularExpression("^" + QRegularExpression::escape(name) + " \\[")).isEmpty();
  };
  for (const char* needed : {"DejaVu Sans", "Liberation Sans", "Standard Symbols PS"})
    if (!isInstalled(needed)) GTEST_SKIP() << needed << " is not installed";
  struct TCase {
    QStringList Asked;
    QStringList Given;
    bool Merging;
  };
  // A single face is given when one of those asked for is installed and has Cyrillic letters.
  // Names are matched without regard to case but kept as written, as "dejavu sans" shows. Merging
  // stays on just where nothing was found, since the toolkit then has to find the letters
  // elsewhere.
  std::vector<TCase> cases = {
      {{"No Such Face", "DejaVu Sans", "Liberation Sans"}, {"DejaVu Sans"}, false},
      // Installed, but without a Cyrillic letter: passed over.
      {{"Standard Symbols PS", "Liberation Sans"}, {"Liberation Sans"}, false},
      {{"dejavu sans"}, {"dejavu sans"}, false},
      // Nothing installed: all of them, and the toolkit's fallbacks stay on.
      {{"No Such Face", "Nor This"}, {"No Such Face", "Nor This"}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Asked.join(',').toStdString());
    QFont font;
    ui::qt::SetInstalledFamily(font, c.Asked);
    EXPECT_EQ(font.families(), c.Given);
    EXPECT_EQ((font.styleStrategy() & QFont::NoFontMerging) == 0, c.Merging);
  }
}

// Builds the description of a font as the program's own code passes it. The sign of the height
// matters: a positive one means the cell, a negative one the em. A face name that is too long is
// cut and still ends in a zero.
ui::LOGFONT LogFont(const char* face, int height, int weight, bool italic, bool underline) {
  ui::LOGFONT font{};
  font.lfHeight = static_cast<std::int16_t>(height);
  font.lfWeight = static_cast<std::int16_t>(weight);
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
  return font;
}

TEST(QtFonts, AWidgetShowsItsTextsInItsFaceAloneOnlyWhereTheFaceHoldsThemAll) {
  QWidget parent;
  QFont desktop = parent.font();
  // A size set here by hand cannot be confused with a default that the widget might have taken
  // from elsewhere.
  desktop.setPixelSize(17);
  parent.setFont(desktop);
  struct TCase {
    const char* Text;
    bool Alone;
  };
  // No face the desktop gives holds these four scripts at once.
  const TCase cases[] = {{"&Выбор", true}, {"Ёлка, «ёж» — №1", true}, {"Выбор ქ 中 𐌰", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    QWidget widget(&parent);
    // The texts count together: «Сонник» is held by an ordinary face, so the second text decides
    // whether merging can be turned off.
    ui::qt::ShowInFaceAlone(widget, {QStringLiteral("Сонник"), QString::fromUtf8(c.Text)});
    EXPECT_EQ((widget.font().styleStrategy() & QFont::NoFontMerging) != 0, c.Alone);
    // The face and its size stay the desktop's, and follow it.
    EXPECT_EQ(widget.font().families(), desktop.families());
    // Each case enlarges the parent's font by a pixel. The widget follows only if nothing but the
    // merging strategy was set on it; a font set in full would keep the old size.
    desktop.setPixelSize(desktop.pixelSize() + 1);
    parent.setFont(desktop);
    EXPECT_EQ(widget.font().pixelSize(), desktop.pixelSize());
  }
}

TEST(QtFonts, APositiveHeightIsTheCellAndANegativeOneTheEm) {
  for (const char* face : {"Courier", "Arial"})
    for (const int height : {45, 20, 13}) {
      SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
      const QFont asked = ui::qt::FontFromLogFont(LogFont(face, -height, 700, true, false));
      // With -45 the em is 45 pixels itself, whereas with 45 the ascent and the descent together
      // must fit into 45, which calls for a smaller em.
      EXPECT_EQ(asked.pixelSize(), height);
      // Ascent plus descent fit the height. The em is scaled from the cell at
      // the height, so rounding may leave a pixel of em unused; for the
      // banner's face, one pixel more would not fit.
      QFont cell = ui::qt::FontFromLogFont(LogFont(face, height, 700, true, false));
      EXPECT_LE(QFontMetrics(cell).height(), height) << cell.pixelSize();
      // Shows that the size found is the largest that fits and not just a small one: a step of one
      // pixel for Courier or two for Arial must already be too high.
      cell.setPixelSize(cell.pixelSize() + (std::strcmp(face, "Courier") == 0 ? 1 : 2));
      EXPECT_GT(QFontMetrics(cell).height(), height) << cell.pixelSize();
    }
}

TEST(QtFonts, TheDeviceContextDrawsTextAsTheToolkitDrawsItsFont) {
  // The painter draws with the face that measured the cell, taken to its
  // size; the picture must be the one the toolkit's own text drawing gives.
  const QString word = QString::fromUtf8("Веданор");
  for (const ui::LOGFONT& font : {LogFont("Courier", 45, 700, true, false), LogFont("Courier", -20, 400, false, true),
                                  LogFont("Times New Roman", 24, 400, true, false)}) {
    SCOPED_TRACE(std::string(font.lfFaceName) + " " + std::to_string(font.lfHeight));
    QImage drawn(300, 80, QImage::Format_ARGB32_Premultiplied);
    // A copy of the blank image, so both pictures share size and format; filling one does not
    // touch the other.
    QImage expected = drawn;
    drawn.fill(Qt::white);
    expected.fill(Qt::white);
    {
      // Each painter lives in a block of its own, so it has finished with its image before the two
      // are compared.
      QPainter painter(&drawn);
      ui::qt::TQtPainterDC dc(painter, Qt::white);
      dc.DrawText(11, 7, *ui::Utf8ToWin1251(word.toStdString()), font, ui::RGB(150, 155, 0), ui::RGB(200, 220, 240));
    }
    {
      QPainter painter(&expected);
      const QFont qfont = ui::qt::FontFromLogFont(font);
      const QFontMetrics metrics(qfont);
      // The device context takes the top left corner of the cell and paints the background behind
      // it. The toolkit's call wants the baseline, so the ascent is added to the 7 below.
      painter.fillRect(QRect(11, 7, metrics.horizontalAdvance(word), metrics.height()), QColor(200, 220, 240));
      painter.setFont(qfont);
      painter.setPen(QColor(150, 155, 0));
      painter.drawText(11, 7 + metrics.ascent(), word);
    }
    EXPECT_EQ(drawn, expected);
  }
}

TEST(QtFonts, TakeTheOpenTypeFileOfAFaceAlsoShippedAsType1) {
  // Debian's URW package ships every face in both forms; the toolkit names
  // them apart only by foundry.
  if (!QFile::exists(QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-BoldItalic.otf")) ||
      !QFile::exists(QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusMonoPS-BoldItalic.t1")))
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  QFont font;
  ui::qt::SetInstalledFamily(font, {"Courier", "Nimbus Mono PS", "DejaVu Sans Mono"});
  font.setBold(true);
  font.setItalic(true);
  font.setPixelSize(45);
  // Resolves the request to the face that is really used, which alone can tell the two files of
  // one family apart.
  const QRawFont face = QRawFont::fromFont(font);
  // The name may be followed by the foundry, so its beginning is compared.
  EXPECT_TRUE(face.familyName().startsWith(QStringLiteral("Nimbus Mono PS"))) << face.familyName().toStdString();
  EXPECT_EQ(face.style(), QFont::StyleItalic);
  // A Type 1 face has no OpenType tables.
  EXPECT_FALSE(face.fontTable("CFF ").isEmpty());
  // A face that is held to stand alone must not be mixed with letters from its Type 1 twin either.
  EXPECT_TRUE((font.styleStrategy() & QFont::NoFontMerging) != 0);
}

TEST_F(QtMainWindowTest, TheProgramsOwnFacesHoldEveryLetterTheyShow) {
  // Without merging nothing stands in for a missing letter: the face must have it.
  const auto* window = static_cast<const app::TOracleWindow*>(app.MainWindow.get());
  const QFontMetrics banner(ui::qt::FontFromLogFont(window->BannerFont));
  QString letters = QString::fromUtf8("Ёё");
  // The range holds the 64 letters from «А» to «я». «Ё» and «ё» lie outside it in Unicode and are
  // therefore added by hand above.
  for (char16_t c = u'А'; c <= u'я'; ++c) letters += QChar(c);
  for (const QChar c : letters) EXPECT_TRUE(banner.inFont(c)) << QString(c).toStdString();

  // The menu bar and its menus show their words without merging here, and their face holds them.
  std::vector<QWidget*> menus{main->menuBar()};
  for (QAction* top : main->menuBar()->actions()) menus.push_back(top->menu());
  for (QWidget* menu : menus) {
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE((menu->font().styleStrategy() & QFont::NoFontMerging) != 0);
    const QFontMetrics metrics(menu->font());
    for (QAction* action : menu->actions())
      for (const QChar c : action->text()) EXPECT_TRUE(c.isSpace() || metrics.inFont(c)) << action->text().toStdString();
  }

  for (const int id : {res::dlg_About, res::dlg_Kabbalah, res::dlg_DreamBook, res::dlg_Help, res::dlg_Casting}) {
    const ui::TDialogTemplate* dialogTemplate = ui::FindDialogTemplate(id);
    ASSERT_NE(dialogTemplate, nullptr);
    // Without this flag the template names no font, and the dialog shows its texts in the
    // desktop's, which is not the program's to vouch for.
    if ((dialogTemplate->Style & ui::DS_SETFONT) == 0) continue;
    const QFontMetrics metrics(ui::qt::DialogFont(*dialogTemplate));
    for (const ui::TDialogItem& item : dialogTemplate->Items)
      for (const QChar c : ui::qt::ToQString(item.Text != nullptr ? item.Text : ""))
        EXPECT_TRUE(c.isSpace() || metrics.inFont(c)) << id << ": " << QString(c).toStdString();
  }
}

using tests::TStandInRequest;

// Text at the edge ------------------------------------------------------------------

TEST(QtText, ConvertsAtTheEdgeOnly) {
  EXPECT_EQ(ui::qt::ToQString("Да\r\nНет"_cp1251), QString::fromUtf8("Да\nНет"));
  EXPECT_EQ(ui::qt::FromQString(QString::fromUtf8("Ёлка")).value_or(""), std::string("Ёлка"_cp1251));
  // A character that Windows-1251 lacks makes the whole conversion fail here. Fitting a text to a
  // field, as below, drops such characters instead.
  EXPECT_FALSE(ui::qt::FromQString(QString::fromUtf8("😀")).has_value());
  // The tab and the emoji are removed before the length is counted, so four letters remain of the
  // text and not the first four characters of what was entered.
  EXPECT_EQ(ui::qt::ToQString(ui::qt::FitToEdit(QString::fromUtf8("Ab\tв😀гдеж"), 4)), QString::fromUtf8("Abвг"));
}

}  // namespace

namespace {

// Habits of the platform ------------------------------------------------------------

TEST(QtMessageBox, CtrlCCopiesTheWholeBoxAsThePlatformDid) {
  const auto box =
      ui::qt::MakeMessageBox(nullptr, "Выйти из программы?"_cp1251, " Выход"_cp1251, ui::MB_YESNO | ui::MB_ICONQUESTION);
  box->show();
  // Emptied first, so a text left on the clipboard by an earlier test cannot pass for a copy made
  // now.
  QApplication::clipboard()->clear();
  // The key goes to a button, where the focus is in an open box, and has to work from there.
  QTest::keyClick(box->buttons().first(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("---------------------------\n"
                                                                 " Выход\n"
                                                                 "---------------------------\n"
                                                                 "Выйти из программы?\n"
                                                                 "---------------------------\n"
                                                                 "Да   Нет   \n"
                                                                 "---------------------------\n"));
}

TEST(QtDialog, TypingALetterInTheListJumpsToTheFirstKeywordWithIt) {
  ui::TStrCollection strings(4, 1);
  for (const char* s : {"Арбузы"_cp1251, "Ягоды, горох, бобы, орехи"_cp1251, "Яйца"_cp1251, "Шуба"_cp1251})
    strings.Insert(s);
  ui::TListBoxData record{&strings, 0};
  TListDialog dialog(res::dlg_DreamBook);
  dialog.TransferBuffer = &record;
  ui::qt::TQtDialog window(dialog, *ui::FindDialogTemplate(res::dlg_DreamBook), nullptr);
  auto* list = qobject_cast<QListWidget*>(window.ControlWidget(res::id_Keywords));
  // Built by hand with the letter's own code as the key, as a Russian layout delivers it.
  QKeyEvent press(QEvent::KeyPress, 0x042F, Qt::NoModifier, QString::fromUtf8("Я"));
  QApplication::sendEvent(list, &press);
  // The collection keeps its words sorted: Арбузы, Шуба, Ягоды, Яйца. Two of them begin with «Я»,
  // and the first of these is in row 2, counted from 0.
  EXPECT_EQ(list->currentRow(), 2);  // after Арбузы and Шуба
  EXPECT_EQ(list->currentItem()->text(), QString::fromUtf8("Ягоды, горох, бобы, орехи"));
}

// The pixels the resources hold, against Qt's own reading of the drawing.
TEST(QtIcons, AreTheDrawingAsQtReadsIt) {
  const QImage drawn = QImage(QStringLiteral(VEDANOR_SOURCE_DIR "/resources/icon100.xpm"), "XPM");
  ASSERT_EQ(drawn.size(), QSize(32, 32));
  const QImage shown = ui::qt::PixmapFromResource(*ui::FindIcon(res::ProgramIcon)).toImage();
  ASSERT_EQ(shown.size(), drawn.size());
  // Compared before the pixels, so a picture that lost its transparency is reported as that and
  // not as one wrong pixel.
  EXPECT_EQ(shown.hasAlphaChannel(), drawn.hasAlphaChannel());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(shown.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
}

TEST(QtIcons, LargerSizesAreWholePixelCopies) {
  const QIcon icon = ui::qt::IconFromResource(res::ProgramIcon);
  const QImage small = icon.pixmap(QSize(32, 32)).toImage();
  const QImage large = icon.pixmap(QSize(64, 64)).toImage();
  ASSERT_EQ(large.size(), QSize(64, 64));
  // Each pixel of the small icon must fill a block of two by two: the pixels (4,8) to (5,9) of the
  // large one all come from (2,4). Smoothing would show at the first edge.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(large.pixel(x, y), small.pixel(x / 2, y / 2)) << x << "," << y;
}

}  // namespace

namespace {

// Commands and quits that reach the real window while a modal runs --------------------

QAction* MenuItem(ui::qt::TQtMainWindow* main, const char* text) {
  // The text is compared as the resource has it, ampersand included. An item that is not found is
  // reported and null returned, so a caller that uses the result unchecked needs a text that
  // exists.
  for (QAction* popup : main->menuBar()->actions())
    for (QAction* item : popup->menu()->actions())
      if (item->text() == QString::fromUtf8(text)) return item;
  ADD_FAILURE() << "no menu item " << text;
  return nullptr;
}

void Click(QWidget* modal, const char* label) {
  // Returns after the first match. If the label is missing the failure is noted, and the modal is
  // left to the driver's watchdog.
  for (auto* button : modal->findChildren<QPushButton*>())
    if (button->text() == QString::fromUtf8(label)) return button->click();
  ADD_FAILURE() << "no button " << label << " in " << modal->windowTitle().toStdString();
}

// The casting's own button, as Enter would press it.
void PressEnter(QWidget* modal) { Click(modal, "Enter"); }

class QtOverlapTest : public QtMainWindowTest {
 protected:
  // The coins follow from the time of day, so a stopped clock gives the same casting in each test.
  // The clock is global to the casting, and the destructor puts it back for the tests that follow.
  QtOverlapTest() {
    // Six broken lines: hexagram 2, which has no warning after its reading.
    hexagram::SetClock([] { return hexagram::TTimeOfDay{13, 45, 30, 25}; });
  }
  ~QtOverlapTest() override { hexagram::SetClock(nullptr); }
};

TEST_F(QtOverlapTest, MenuItemsDoNothingWhileABoxOrDialogIsUpHoweverTheyAreTriggered) {
  QAction* casting = MenuItem(main, "&Гексаграммы");
  QAction* exit = MenuItem(main, "&Выход");
  QAction* about = MenuItem(main, "&О программе");
  ASSERT_TRUE(casting && exit && about);
  TModalDriver driver;
  QStringList titles;
  // Triggered as the accessibility bus triggers an item, and signalled
  // straight to the window, past the toolkit's own check of a disabled item.
  auto intrude = [&](QWidget* modal) {
    titles << modal->windowTitle();
    for (QAction* item : {casting, exit, about}) {
      EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
      // On a disabled item trigger() does nothing, so this alone would test the toolkit. The
      // signal emitted next gets past that and reaches the window's own handler.
      item->trigger();
      emit item->triggered(false);
    }
    // Lets a command that was merely queued come up now, so that the check of the active modal can
    // see it.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), modal);
  };
  auto ok = [&](QWidget* modal) {
    intrude(modal);
    Click(modal, "OK");
  };
  auto enter = [&](QWidget* modal) {
    intrude(modal);
    PressEnter(modal);
  };
  // Two boxes before the casting, six presses of Enter for its six lines, each in a dialog shown
  // anew, and two boxes with the result: ten in all.
  driver.Actions = {ok, ok, enter, enter, enter, enter, enter, enter, ok, ok};
  casting->trigger();
  EXPECT_EQ(driver.Shown, 10);
  EXPECT_EQ(titles, QString::fromUtf8(" Гексаграммы| Внимание!| Гексаграммы| Гексаграммы| Гексаграммы| Гексаграммы|"
                                      " Гексаграммы| Гексаграммы| Гексаграммы| Гексаграммы")
                        .split('|'));
  EXPECT_EQ(hexagram::CoinValues[2], 2);
  // Once the command is over the items must be usable again, or the menu would stay dead after the
  // first casting.
  for (QAction* item : {casting, exit, about}) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

// A screen reader's or voice control's press on a menu item answers before
// the command's first box opens; the command then runs from the loop as the
// keyboard runs it, closing an open menu first, and a press while it runs
// does nothing.
TEST_F(QtOverlapTest, AnAccessiblePressOnAMenuItemAnswersBeforeItsCommandRuns) {
  QAction* numerology = MenuItem(main, "&Кабалистика");
  QAction* dreams = MenuItem(main, "&Сонник");
  ASSERT_TRUE(numerology && dreams);
  QAccessibleInterface* item = QAccessible::queryAccessibleInterface(numerology);
  QAccessibleInterface* other = QAccessible::queryAccessibleInterface(dreams);
  ASSERT_TRUE(item && item->actionInterface() && other && other->actionInterface());
  QMenu* choice = main->menuBar()->actions().first()->menu();
  // Told as the toolkit's own item tells it.
  EXPECT_EQ(item->role(), QAccessible::MenuItem);
  EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8("Кабалистика"));
  EXPECT_EQ(item->text(QAccessible::Accelerator), QString::fromUtf8("Alt+К"));
  EXPECT_EQ(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  ASSERT_NE(item->parent(), nullptr);
  EXPECT_EQ(item->parent()->object(), choice);
  // A reader walks the tree both ways, so the place an item names in its parent must lead back to
  // that same item.
  EXPECT_EQ(item->parent()->child(item->parent()->indexOfChild(item)), item);
  EXPECT_FALSE(item->state().disabled);

  // Tried with the menu closed and open, since the press has to close an open menu before the
  // command's first box shows.
  for (const bool menuOpen : {false, true}) {
    SCOPED_TRACE(menuOpen ? "its menu open" : "its menu closed");
    if (menuOpen) {
      main->menuBar()->setActiveAction(main->menuBar()->actions().first());
      ASSERT_TRUE(choice->isVisible());
      EXPECT_TRUE(item->state().focused || !item->state().invisible);
    }
    // A new driver for each pass starts the count of shown modals at zero.
    TModalDriver driver;
    QStringList titles;
    driver.Actions = {[&](QWidget* hint) {
                        titles << hint->windowTitle();
                        EXPECT_FALSE(choice->isVisible());
                        EXPECT_TRUE(item->state().disabled && other->state().disabled);
                        // Pressed while the command is running, through another item and through
                        // its own; both must be ignored and not kept for later.
                        other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                        QApplication::processEvents();
                        EXPECT_EQ(QApplication::activeModalWidget(), hint);
                        Click(hint, "OK");
                      },
                      [&](QWidget* dialog) {
                        titles << dialog->windowTitle();
                        qobject_cast<QDialog*>(dialog)->reject();
                      }};
    // Returns with the command merely queued. Were it run in here, the reader's call would hang
    // until the user had answered the boxes, and the count checked next would not be 0.
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(driver.Shown, 0) << "the command ran inside the action call";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A single round is enough to run the whole command, because its two modals run their own
    // loops inside it and the driver answers them there.
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.Shown, 2);
    EXPECT_EQ(titles, QString::fromUtf8(" Подсказка| Кабалистика").split('|'));
    // Nothing of the presses made while it ran is left to run after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.Shown, 2);
    // No menu title may be left highlighted, or the keyboard would still belong to the menu bar.
    EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
    EXPECT_FALSE(item->state().disabled);
  }
}

// Logging out while the casting dialog is up: the close question comes over
// it. Yes, and then the session's order to quit, end the casting and the run.
TEST_F(QtOverlapTest, LoggingOutDuringACastingAsksAndYesEndsItWithCodeZero) {
  testing_aids::TWatchdog watchdog("the casting went on after the session's end");
  TModalDriver driver;
  TStandInRequest request(true);
  QString asked;
  driver.Actions = {[](QWidget* m) { Click(m, "OK"); }, [](QWidget* m) { Click(m, "OK"); },
                    [&](QWidget*) {
                      // Called from inside the first casting dialog. The question is the fourth
                      // modal to show and so takes the fourth answer, wherever in the loops it
                      // comes up.
                      screen.EndSession(request);
                      // What the xcb plugin sends when the session manager says Die.
                      QEvent quit(QEvent::Quit);
                      QCoreApplication::sendEvent(qApp, &quit);
                    },
                    [&](QWidget* question) {
                      asked = question->windowTitle() + ":" + qobject_cast<ui::qt::TQtMessageBox*>(question)->text();
                      Click(question, "Да");
                    }};
  // Queued before the loop is entered, so the casting runs inside the message loop that the
  // session's end has to leave.
  QTimer::singleShot(0, main, [this] { MenuItem(main, "&Гексаграммы")->trigger(); });
  EXPECT_EQ(screen.RunMessageLoop(), 0);
  EXPECT_EQ(asked, QString::fromUtf8(" Выход:Выйти из программы?"));
  EXPECT_EQ(request.Calls, "release ");
  // Two boxes, the first casting dialog and the question: no further dialog and no result may show
  // after Yes.
  EXPECT_EQ(driver.Shown, 4);
  EXPECT_TRUE(ui::QuitPosted());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtOverlapTest, LoggingOutDuringACastingAnsweredNoLetsTheCastingGoOn) {
  TModalDriver driver;
  TStandInRequest request(true);
  auto ok = [](QWidget* m) { Click(m, "OK"); };
  driver.Actions = {ok, ok,
                    [&](QWidget* dialog) {
                      // Here the dialog is answered as well, in the same action, as the user goes
                      // on casting. The five presses further down the queue complete the six
                      // lines.
                      screen.EndSession(request);
                      PressEnter(dialog);
                    },
                    [](QWidget* question) { Click(question, "Нет"); },
                    PressEnter, PressEnter, PressEnter, PressEnter, PressEnter, ok, ok,
                    [](QWidget* question) { Click(question, "Да"); }};
  QTimer::singleShot(0, main, [this] {
    MenuItem(main, "&Гексаграммы")->trigger();
    // Reached when the casting has run to its end, since the trigger above returns only then. It
    // asks once more, and Yes ends the loop, which would otherwise run on.
    MenuItem(main, "&Выход")->trigger();
  });
  EXPECT_EQ(screen.RunMessageLoop(), 0);
  EXPECT_EQ(request.Calls, "cancel ");
  // Two boxes, six casting dialogs, the session's question, two results and the question on
  // leaving make twelve.
  EXPECT_EQ(driver.Shown, 12);
  EXPECT_EQ(hexagram::CoinValues[2], 2);
}

}  // namespace

namespace {

// A decomposed «ё» --------------------------------------------------------------------

// The same visible name, however it arrives, is the same name to count.
TEST(QtText, ADecomposedYoCountsAsTheTypedOne) {
  struct TForm {
    const char* Name;
    std::function<void(QLineEdit*, const QString&)> Enter;
  };
  const QString surname = QString::fromUtf8("Фёдоров");
  const QString firstName = QString::fromUtf8("Пётр");
  const TForm forms[] = {
      {"typed letter by letter", [](QLineEdit* e, const QString& t) { for (QChar c : t) e->insert(QString(c)); }},
      {"pasted decomposed",
       [](QLineEdit* e, const QString& t) { e->insert(t.normalized(QString::NormalizationForm_D)); }},
      // A dead key: the dots come as a keystroke of their own after the letter.
      {"typed decomposed",
       [](QLineEdit* e, const QString& t) {
         // The mark arrives as an insertion of its own, when the bare «е» is already in the field,
         // so the field has to join the two afterwards.
         for (QChar c : t.normalized(QString::NormalizationForm_D)) e->insert(QString(c));
       }},
  };
  std::vector<std::int32_t> totals;
  for (const TForm& form : forms) {
    SCOPED_TRACE(form.Name);
    // A new, zeroed record for each way of entering, so that no name left from the one before can
    // hide a failure.
    numerology::TKabbalahTransfer record{};
    TEditDialog dialog;
    dialog.TransferBuffer = &record;
    ui::qt::TQtDialog window(dialog, *ui::FindDialogTemplate(res::dlg_Kabbalah), nullptr);
    auto* surnameEdit = qobject_cast<QLineEdit*>(window.ControlWidget(res::id_Surname));
    auto* firstNameEdit = qobject_cast<QLineEdit*>(window.ControlWidget(res::id_FirstName));
    form.Enter(surnameEdit, surname);
    form.Enter(firstNameEdit, firstName);
    EXPECT_EQ(surnameEdit->text(), surname);
    EXPECT_EQ(firstNameEdit->text(), firstName);
    TModalDriver driver;
    driver.Actions.push_back([&](QWidget*) { ButtonWithId(&window, ui::IDOK)->click(); });
    ASSERT_EQ(window.RunModal(), ui::IDOK);
    // Compared as bytes, because the count is made from the record and not from what the field
    // shows.
    EXPECT_EQ(std::string(record.Surname), std::string("Фёдоров"_cp1251));
    EXPECT_EQ(std::string(record.FirstName), std::string("Пётр"_cp1251));
    totals.push_back(numerology::NameTotal(record.Surname, record.FirstName));
  }
  // Each of the three ways must give the total of the first, letter by letter typing.
  EXPECT_EQ(totals, std::vector<std::int32_t>(3, totals.front()));
  // «е» in place of «ё» would count 6 twice over.
  EXPECT_EQ(numerology::NameTotal("Федоров"_cp1251, "Петр"_cp1251), totals.front() + 12);
}

TEST(QtText, ALetterWindows1251LacksKeepsItsBaseLetterInEitherForm) {
  // «é» is not in Windows-1251, so its base letter is kept, whether it arrives as one character or
  // as a letter with a mark.
  EXPECT_EQ(ui::qt::ToQString(ui::qt::FitToEdit(QString::fromUtf8("Ren\u00e9e"), 20)), QStringLiteral("Renee"));
  EXPECT_EQ(ui::qt::ToQString(ui::qt::FitToEdit(QString::fromUtf8("Rene\u0301e"), 20)), QStringLiteral("Renee"));
  // Composed, «ё» is one character of the field's twenty.
  const QString decomposed = QString::fromUtf8("ёёёёё").normalized(QString::NormalizationForm_D);
  // Five letters arrive as ten characters. They are composed before they are counted, so four
  // whole letters fit; counted before that, only two would.
  EXPECT_EQ(ui::qt::ToQString(ui::qt::FitToEdit(decomposed, 4)), QString::fromUtf8("ёёёё"));
  // No single letter exists for «Й» with two dots, so the mark is dropped while the short sign,
  // part of the letter itself, remains.
  EXPECT_EQ(ui::qt::ToQString(ui::qt::FitToEdit(QString::fromUtf8("Й\u0308"), 4)), QString::fromUtf8("Й"));
}

}  // namespace

namespace {

// Boxes as wide as their caption ---------------------------------------------------

// Every caption of the program over the shortest texts it shows: the box
// leaves room for the caption in a bold title font and for a window icon
// and three buttons beside it, each a line high and square, with a gap.
TEST(QtMessageBox, IsWideEnoughForItsCaptionAndTheTitleBarButtons) {
  struct TCase {
    const char* Caption;
    const char* Text;
    unsigned Style;
  };
  const TCase cases[] = {
      {" Кабалистика", "Похвала.", ui::MB_OK | ui::MB_ICONINFORMATION},
      {" Сонник", "Яйца - ссора.", ui::MB_OK | ui::MB_ICONINFORMATION},
      {" Гексаграммы", "_____", ui::MB_OK | ui::MB_ICONINFORMATION},
      {" Внимание!", "!", ui::MB_OK | ui::MB_ICONEXCLAMATION},
      {" Ошибка", "!", ui::MB_OK | ui::MB_ICONHAND},
      {" Подсказка", "!", ui::MB_OK | ui::MB_ICONEXCLAMATION},
      {" Выход", "Выйти из программы?", ui::MB_YESNO | ui::MB_ICONQUESTION},
      {"Application Error", "Error code = -1. Continue?", ui::MB_YESNO | ui::MB_ICONHAND},
  };
  // A window manager may draw titles in bold, which is wider, so the bold form of the desktop's
  // title font is the measure.
  QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  title.setBold(true);
  const QFontMetrics metrics(title);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    const auto box =
        ui::qt::MakeMessageBox(nullptr, ui::Utf8ToWin1251(c.Text)->c_str(), ui::Utf8ToWin1251(c.Caption)->c_str(), c.Style);
    box->show();
    QApplication::processEvents();
    // Four squares for the icon and three buttons, each a line high with a gap of 4: a title font
    // 16 pixels high asks for 80 pixels beside the caption.
    const int buttons = 4 * (metrics.height() + 4);
    EXPECT_GE(box->width(), metrics.horizontalAdvance(QString::fromUtf8(c.Caption)) + buttons);
    // The text is still all there, on its line.
    EXPECT_EQ(box->text(), QString::fromUtf8(c.Text));
    // An upper limit as well, so that the room for the caption is not won by making all boxes
    // wide.
    EXPECT_LT(box->width(), 500);
  }
}

// Where a box's parts stand, measured from its widgets: the icon in the top
// left corner, the text in its own lines beside it (at the icon's middle
// when shorter), the buttons in one row under both, alike and centred, the
// layer's margin round everything and its gap between the parts; and the
// box over its owner's middle, or moved the least that puts it wholly on
// the screen: flush with the edge its owner stands past.
TEST(QtMessageBox, StandsOverItsOwnerWithItsPartsWhereTheLayerPutsThem) {
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList rows;
  for (int i = 0; i < 60; ++i) rows << QString::fromUtf8("строка %1").arg(i);
  const QString question = QString::fromUtf8("Выйти из программы?");
  const QString picture = QString::fromUtf8("_____\n__  __       Верхняя гексаграмма\n__  __\n_____\n"
                                            "_____        Нижняя гексаграмма\n_____");
  // On each axis: 'c' over the owner's middle, 's' flush with the free area's start, 'e' with its end.
  struct TCase {
    const char* Caption;
    QString Text;
    unsigned Style;
    bool Icon;
    QPoint Owner;
    char Across, Down;
  };
  // The first four have an owner with room around it. The fifth text is too tall to be centred and
  // begins at the top edge. The last two owners stand partly outside, past the bottom right and
  // the top left corner, and push the box flush with those edges.
  const TCase cases[] = {
      {" Выход", question, ui::MB_YESNO | ui::MB_ICONQUESTION, true, {120, 90}, 'c', 'c'},
      {" Гексаграммы", picture, ui::MB_OK | ui::MB_ICONINFORMATION, true, {120, 90}, 'c', 'c'},
      {" Кабалистика", QString::fromUtf8("Похвала."), ui::MB_OK | ui::MB_ICONINFORMATION, true, {120, 90}, 'c', 'c'},
      {" Сонник", QString::fromUtf8("Яйца - ссора.\nБолото - к хлопотам."), ui::MB_OK, false, {120, 90}, 'c', 'c'},
      {" Гексаграммы", rows.join(u'\n'), ui::MB_OK | ui::MB_ICONINFORMATION, true, {120, 90}, 'c', 's'},
      {" Выход", question, ui::MB_YESNO | ui::MB_ICONQUESTION, true, free.bottomRight() - QPoint(100, 60), 'e', 'e'},
      {" Гексаграммы", picture, ui::MB_OK | ui::MB_ICONINFORMATION, true, free.topLeft() - QPoint(300, 200), 's', 's'},
  };
  const int margin = ui::BoxMargin, gap = ui::BoxGap;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.left(30).toStdString() + " over an owner at " + std::to_string(c.Owner.x()) + "," +
                 std::to_string(c.Owner.y()));
    QWidget owner;
    owner.setGeometry(QRect(c.Owner, QSize(450, 250)));
    owner.show();
    const auto box = ui::qt::MakeMessageBox(&owner, ui::Utf8ToWin1251(c.Text.toStdString())->c_str(),
                                            ui::Utf8ToWin1251(c.Caption)->c_str(), c.Style);
    box->FitToScreen();
    box->show();
    QApplication::processEvents();
    // The text lies deeper in the box than the buttons do, so positions are brought into the box's
    // own coordinates before they are compared.
    const auto within = [&box](const QWidget* part) { return QRect(part->mapTo(box.get(), QPoint()), part->size()); };
    // Labels nested deeper are left out, which leaves the icon as the one label to be found, or
    // none for a box without an icon.
    const QList<QLabel*> icons = box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(icons.size(), c.Icon ? 1 : 0);
    int side = 0, textLeft = margin;
    if (c.Icon) {
      const QRect icon = within(icons.first());
      EXPECT_TRUE(icons.first()->isVisible());
      EXPECT_EQ(icon.topLeft(), QPoint(margin, margin));
      EXPECT_EQ(icon.width(), icon.height());
      side = icon.height();
      textLeft = margin + side + gap;
    }
    const QRect text = within(box->TextArea());
    EXPECT_EQ(text.left(), textLeft);
    // An icon of 32 beside a text of 16 puts the text 8 pixels below the margin. A text taller
    // than the icon starts at the margin, as the difference is kept from going below 0.
    EXPECT_EQ(text.top(), margin + std::max(side - text.height(), 0) / 2);
    EXPECT_LE(text.right() + 1 + margin, box->width());
    QList<QRect> buttons;
    for (QPushButton* button : box->buttons()) buttons << within(button);
    ASSERT_FALSE(buttons.isEmpty());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
      // The row of buttons hangs below the taller of icon and text. For a box without an icon the
      // side is 0, so the text alone decides.
      EXPECT_EQ(buttons[i].top(), margin + std::max(side, text.height()) + gap);
      EXPECT_EQ(buttons[i].size(), buttons.first().size());
      EXPECT_EQ(buttons[i].bottom() + 1 + margin, box->height());
      if (i > 0) {
        // A QRect's right edge is its last pixel inside, hence the 1 that is added before the gap.
        EXPECT_EQ(buttons[i].left(), buttons[i - 1].right() + 1 + gap);
      }
    }
    // The space to the left of the first button and to the right of the last may differ by a
    // pixel, since an odd remainder cannot be halved.
    EXPECT_LE(std::abs(buttons.first().left() - (box->width() - buttons.last().right() - 1)), 1);
    const QRect frame = box->frameGeometry(), over = owner.frameGeometry();
    EXPECT_TRUE(free.contains(frame));
    // Twice the middles, to the odd pixel.
    const auto placed = [](char where, int start, int length, int overStart, int overLength, int freeStart,
                           int freeLength) {
      switch (where) {
        // Doubling the middles avoids halves: a box 51 wide at 100 over an owner 250 wide at 0
        // gives 200 + 51 - 250 = 1, which is still centred.
        case 'c': return std::abs(2 * start + length - 2 * overStart - overLength) <= 1;
        case 's': return start == freeStart;
        default: return start + length == freeStart + freeLength;
      }
    };
    EXPECT_TRUE(placed(c.Across, frame.x(), frame.width(), over.x(), over.width(), free.x(), free.width()))
        << frame.x() << " + " << frame.width() << " over " << over.x() << " + " << over.width();
    EXPECT_TRUE(placed(c.Down, frame.y(), frame.height(), over.y(), over.height(), free.y(), free.height()))
        << frame.y() << " + " << frame.height() << " over " << over.y() << " + " << over.height();
  }
}

}  // namespace

namespace {

// A Latin layout active: the key that bears В opens «Выбор», the one that bears С picks «Сонник».
TEST_F(QtMainWindowTest, TheRussianLettersWorkByTheirKeysInALatinLayout) {
  QMenu* choice = main->menuBar()->actions().first()->menu();
  ASSERT_NE(choice, nullptr);
  // On a Russian keyboard the D key bears «В», the letter underlined in the menu's title; in a
  // Latin layout the event tells of nothing but the D.
  QKeyEvent altD(QEvent::KeyPress, Qt::Key_D, Qt::AltModifier, QStringLiteral("d"));
  QApplication::sendEvent(main->ClientArea(), &altD);
  ASSERT_TRUE(choice->isVisible());
  // Opened by a key, the menu has its first item chosen, so the arrows and Enter work at once.
  EXPECT_EQ(choice->activeAction()->text(), QString::fromUtf8("&Гексаграммы"));
  // A letter that no menu underlines, with Alt, opens nothing.
  choice->hide();
  // The key for «Й», which is no menu's letter, shows that keys are matched by letter and that Alt
  // alone does not open the menu.
  QKeyEvent altQ(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
  QApplication::sendEvent(main->ClientArea(), &altQ);
  EXPECT_FALSE(choice->isVisible());

  QApplication::sendEvent(main->ClientArea(), &altD);
  ASSERT_TRUE(choice->isVisible());
  TModalDriver driver;
  QString shown;
  // Set before the letter is sent, because the command and its dialog run inside that very call.
  // Rejecting the dialog lets the call return.
  driver.Actions = {[&](QWidget* modal) {
    shown = modal->windowTitle();
    qobject_cast<QDialog*>(modal)->reject();
  }};
  QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  QApplication::sendEvent(choice, &c);
  EXPECT_EQ(shown, QString::fromUtf8(" Сонник"));
  EXPECT_FALSE(choice->isVisible());
}

}  // namespace

namespace {

// A screen reader's bridge hands key presses on late: the Alt of Alt+В
// reaches the menu Alt+В opened. That one is dropped; an Alt pressed in the
// open menu still closes it.
TEST_F(QtMainWindowTest, AnAltHandedOnLateLeavesTheMenuOpenAndANewOneClosesIt) {
  main->show();
  QAction* title = main->menuBar()->actions().first();
  main->menuBar()->setActiveAction(title);
  QMenu* choice = title->menu();
  // The key presses below go to the menu's native window, so it has to exist and be on the screen
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(choice));
  // Handed on by the bridge: sent, not from the window system.
  QKeyEvent late(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  // An event sent by code is not marked as spontaneous, and that mark is what sets it apart from a
  // key that the window system delivers.
  QApplication::sendEvent(choice, &late);
  EXPECT_TRUE(choice->isVisible());
  // Pressed now, from the window system.
  QTest::keyPress(choice->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(choice->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
  EXPECT_FALSE(choice->isVisible());
}

}  // namespace
