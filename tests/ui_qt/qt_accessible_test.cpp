// What a screen reader meets: every text query of every control answers at
// once and consistently, the fields and the list are named by their static
// texts, a box's text can be read again, whole words and all.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QSet>
#include <cstring>
#include <functional>

#include "resources/ids.h"
#include "ui/collection.h"
#include "ui/qt/qt_accessible.h"
#include "ui/qt/qt_dialog.h"
#include "ui/qt/qt_message_box.h"
#include "ui/resources.h"
#include "ui/win1251.h"
#include "tests/watchdog.h"

using namespace ui::literals;

namespace {

constexpr QAccessible::TextBoundaryType Boundaries[] = {
    QAccessible::CharBoundary, QAccessible::WordBoundary,      QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

void ForEachAccessible(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
  if (node == nullptr) return;
  visit(node);
  for (int i = 0; i < node->childCount(); ++i) ForEachAccessible(node->child(i), visit);
}

// Every query at every offset from before the start to past the end; what
// comes back must be the text between the offsets it names, and an item
// asked at an offset must hold it (at the end: end there).
int WalkTextQueries(QAccessibleInterface* root, const std::string& where) {
  int walked = 0;
  ForEachAccessible(root, [&](QAccessibleInterface* node) {
    QAccessibleTextInterface* text = node->textInterface();
    if (text == nullptr) return;
    ++walked;
    const int length = text->characterCount();
    const QString all = text->text(0, length);
    for (const auto boundary : Boundaries)
      for (int offset = -1; offset <= length + 2; ++offset) {
        SCOPED_TRACE(where + ": " + node->text(QAccessible::Name).toStdString() + " boundary " +
                     std::to_string(boundary) + " offset " + std::to_string(offset));
        int start = 0, end = 0;
        const QString at = text->textAtOffset(offset, boundary, &start, &end);
        if (start >= 0) {
          EXPECT_EQ(at, all.mid(start, end - start));
        }
        if (offset >= 0 && offset < length) {
          EXPECT_LE(start, offset);
          EXPECT_GT(end, offset);
        } else if (offset == length && length > 0 && boundary != QAccessible::CharBoundary) {
          EXPECT_EQ(end, length);
          EXPECT_LT(start, length);
        } else if (offset > length) {
          EXPECT_TRUE(at.isEmpty());
        }
        const QString before = text->textBeforeOffset(offset, boundary, &start, &end);
        if (start >= 0) {
          EXPECT_EQ(before, all.mid(start, end - start));
        }
        const QString after = text->textAfterOffset(offset, boundary, &start, &end);
        if (start >= 0) {
          EXPECT_EQ(after, all.mid(start, end - start));
        }
      }
  });
  return walked;
}

class TAnyDialog : public ui::TDialog {
 public:
  explicit TAnyDialog(int id) : TDialog(nullptr, id) {
    if (id == res::dlg_Kabbalah) {
      new ui::TEdit(this, res::id_Surname, 21);
      new ui::TEdit(this, res::id_FirstName, 21);
      new ui::TEdit(this, res::id_BirthYear, 5);
    }
    if (id == res::dlg_DreamBook) new ui::TListBox(this, res::id_Keywords);
  }
};

TEST(Accessibility, EveryTextQueryOfEveryControlAnswersAtOnce) {
  // Qt 6.4's own answer loops for ever on a word asked at a field's end.
  testing_aids::TWatchdog watchdog("an accessibility text query", 30);
  int walked = 0, edits = 0;
  for (const int id : {res::dlg_About, res::dlg_Help, res::dlg_Casting, res::dlg_Kabbalah, res::dlg_DreamBook}) {
    ui::TStrCollection strings(3, 1);
    for (const char* s : {"Арбузы"_cp1251, "Болото"_cp1251}) strings.Insert(s);
    ui::TListBoxData list{&strings, 0};
    struct {
      char Surname[21], FirstName[21], Year[5];
    } names{};
    TAnyDialog dialog(id);
    if (id == res::dlg_DreamBook) dialog.TransferBuffer = &list;
    if (id == res::dlg_Kabbalah) dialog.TransferBuffer = &names;
    ui::qt::TQtDialog window(dialog, *ui::FindDialogTemplate(id), nullptr);
    edits += static_cast<int>(window.findChildren<QLineEdit*>().size());
    // Filled as a user fills them: a word, two words, two sentences.
    for (const QString& text : {QString::fromUtf8("Иванов"), QString::fromUtf8("Иванов Иван"),
                                QString::fromUtf8("Иван. Пётр"), QString()}) {
      for (auto* edit : window.findChildren<QLineEdit*>()) {
        edit->setText(text);
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
      }
      walked += WalkTextQueries(QAccessible::queryAccessibleInterface(&window), std::to_string(id));
    }
  }
  for (const char* text : {"  \"Сеанс\" начинается с того, что Вы мысленно формулируете\r\nвопрос. Компьютер 6 раз имити-\r\n"
                           "рует подбрасывание монет.",
                           "Похвала.", "_____\r\n__  __      Верхняя гексаграмма"}) {
    const auto box = ui::qt::MakeMessageBox(nullptr, ui::Utf8ToWin1251(text)->c_str(), " Гексаграммы"_cp1251,
                                            ui::MB_OK | ui::MB_ICONINFORMATION);
    walked += WalkTextQueries(QAccessible::queryAccessibleInterface(box.get()), text);
  }
  // Every edit four times, and each box's text.
  EXPECT_GT(edits, 0);
  EXPECT_EQ(walked, edits * 4 + 3);
}

TEST(Accessibility, TextItemsAtTheEdges) {
  struct TCase {
    const char* Text;
    int Offset;
    QAccessible::TextBoundaryType Boundary;
    ui::qt::TItemPlace Place;
    int Start, End;
    const char* Expected;
  };
  using P = ui::qt::TItemPlace;
  const TCase cases[] = {
      // Orca's Ctrl+Right at the end of a field: the last word, at once.
      {"Иванов", 6, QAccessible::WordBoundary, P::At, 0, 6, "Иванов"},
      {"Иванов Иван", 11, QAccessible::WordBoundary, P::At, 7, 11, "Иван"},
      {"Иванов Иван", 11, QAccessible::WordBoundary, P::Before, 6, 7, " "},
      {"Иванов Иван", 11, QAccessible::WordBoundary, P::After, 11, 11, ""},
      {"Иванов Иван", 0, QAccessible::WordBoundary, P::At, 0, 6, "Иванов"},
      {"Иванов Иван", 3, QAccessible::WordBoundary, P::After, 6, 7, " "},
      {"Иванов Иван", 3, QAccessible::WordBoundary, P::Before, 0, 0, ""},
      {"Иванов Иван", 11, QAccessible::SentenceBoundary, P::At, 0, 11, "Иванов Иван"},
      {"Иван. Пётр", 10, QAccessible::SentenceBoundary, P::At, 6, 10, "Пётр"},
      {"Иван. Пётр", 2, QAccessible::SentenceBoundary, P::After, 6, 10, "Пётр"},
      // No character stands at the end, but one stands before it.
      {"Иванов", 6, QAccessible::CharBoundary, P::At, 6, 6, ""},
      {"Иванов", 6, QAccessible::CharBoundary, P::Before, 5, 6, "в"},
      {"Иванов", 0, QAccessible::CharBoundary, P::At, 0, 1, "И"},
      {"Иванов", 6, QAccessible::LineBoundary, P::At, 0, 6, "Иванов"},
      {"один\nдва", 5, QAccessible::LineBoundary, P::At, 5, 8, "два"},
      {"один\nдва", 1, QAccessible::ParagraphBoundary, P::At, 0, 5, "один\n"},
      {"один\nдва", 1, QAccessible::LineBoundary, P::After, 5, 8, "два"},
      {"Иванов", 7, QAccessible::WordBoundary, P::At, -1, -1, ""},
      {"Иванов", -1, QAccessible::WordBoundary, P::At, -1, -1, ""},
      {"", 0, QAccessible::WordBoundary, P::At, 0, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " at " + std::to_string(c.Offset) + " boundary " + std::to_string(c.Boundary) +
                 " place " + std::to_string(static_cast<int>(c.Place)));
    const ui::qt::TTextItem item = ui::qt::TextItem(QString::fromUtf8(c.Text), c.Offset, c.Boundary, c.Place);
    EXPECT_EQ(item.Start, c.Start);
    EXPECT_EQ(item.End, c.End);
    EXPECT_EQ(item.Text, QString::fromUtf8(c.Expected));
  }
}

TEST(Accessibility, AWordBrokenAtALineEndIsReadWhole) {
  struct TCase {
    const char* Shown;
    const char* Spoken;
  };
  const TCase cases[] = {
      {"Компьютер 6 раз имити-\nрует подбрасывание", "Компьютер 6 раз имитирует подбрасывание"},
      {"По полу-\nченным данным", "По полученным данным"},
      // A hyphen inside a line, a dash between words, a hyphen at the very end stay.
      {"сопо-      ставлены", "сопо-      ставлены"},
      {"Кабалистика - древний\nспособ", "Кабалистика - древний\nспособ"},
      {"3, 29, 39\nили 47", "3, 29, 39\nили 47"},
      {"конец-\n", "конец-\n"},
      {"-\nрует", "-\nрует"},
  };
  for (const TCase& c : cases) {
    const ui::qt::TSpokenText spoken = ui::qt::SpokenText(QString::fromUtf8(c.Shown));
    EXPECT_EQ(spoken.Text, QString::fromUtf8(c.Spoken));
    ASSERT_EQ(spoken.Shown.size(), static_cast<std::size_t>(spoken.Text.size()));
    for (std::size_t i = 0; i < spoken.Shown.size(); ++i)
      EXPECT_EQ(QString::fromUtf8(c.Shown)[spoken.Shown[i]], spoken.Text[static_cast<qsizetype>(i)]) << c.Shown;
  }
}

TEST(Accessibility, FieldsAndTheListAreNamedByTheirStaticTextsBothWays) {
  struct TCase {
    int Dialog;
    int Control;
    const char* Name;
  };
  const TCase cases[] = {
      {res::dlg_Kabbalah, res::id_Surname, "Ф:"},
      {res::dlg_Kabbalah, res::id_FirstName, "И:"},
      {res::dlg_Kabbalah, res::id_BirthYear, "Год:"},
      {res::dlg_DreamBook, res::id_Keywords, "Что приснилось:"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnyDialog dialog(c.Dialog);
    ui::qt::TQtDialog window(dialog, *ui::FindDialogTemplate(c.Dialog), nullptr);
    QWidget* control = window.ControlWidget(c.Control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.Name));
    QLabel* label = nullptr;
    for (auto* candidate : window.findChildren<QLabel*>())
      if (candidate->text() == QString::fromUtf8(c.Name)) label = candidate;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), control);
    QAccessibleInterface* labelAccessible = QAccessible::queryAccessibleInterface(label);
    bool labels = false;
    for (const auto& [other, relation] : labelAccessible->relations(QAccessible::Labelled))
      labels = labels || other->object() == control;
    EXPECT_TRUE(labels);
    if (qobject_cast<QLineEdit*>(control) != nullptr) {
      bool labelled = false;
      for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labelled = labelled || other->object() == label;
      EXPECT_TRUE(labelled);
    }
  }
}

TEST(Accessibility, TheFieldsTextAndSelectionAreWholeAndTheBusIsFilteredAsTyping) {
  TAnyDialog dialog(res::dlg_Kabbalah);
  ui::qt::TQtDialog window(dialog, *ui::FindDialogTemplate(res::dlg_Kabbalah), nullptr);
  auto* surname = qobject_cast<QLineEdit*>(window.ControlWidget(res::id_Surname));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(surname);
  ASSERT_NE(accessible->textInterface(), nullptr);
  ASSERT_NE(accessible->editableTextInterface(), nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  accessible->setText(QAccessible::Value, QString::fromUtf8("Иванов😀ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"));
  EXPECT_EQ(surname->text(), QString::fromUtf8("ИвановЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"));
  accessible->editableTextInterface()->replaceText(6, 20, QString::fromUtf8(" 中Пётр"));
  EXPECT_EQ(surname->text(), QString::fromUtf8("Иванов Пётр"));
  EXPECT_EQ(accessible->text(QAccessible::Value), surname->text());
  surname->selectAll();
  int start = -1, end = -1;
  ASSERT_EQ(accessible->textInterface()->selectionCount(), 1);
  accessible->textInterface()->selection(0, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
  accessible->textInterface()->setSelection(0, 7, 11);
  EXPECT_EQ(surname->selectedText(), QString::fromUtf8("Пётр"));
}

// Boxes ---------------------------------------------------------------------------------

// Each line where it was broken, at most as wide as the screen's free area.
TEST(QtMessageBoxLines, ABoxKeepsItsTextsOwnLinesAndStaysOnTheScreen) {
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QString longLine = QString::fromUtf8("слово ").repeated(free.width() / 20);
  struct TCase {
    QString Text;
    bool Across, Down;
  };
  QStringList lines;
  for (int i = 0; i < 60; ++i) lines << QString::fromUtf8("строка %1").arg(i);
  const TCase cases[] = {
      {QString::fromUtf8("  \"Сеанс\" начинается с того, что Вы мысленно формулируете\nвопрос, на который ждёте "
                         "ответа. Компьютер 6 раз имити-\nрует подбрасывание монет."),
       false, false},
      {longLine + u'\n' + QString::fromUtf8("вторая"), true, false},
      {lines.join(u'\n'), false, true},
      {lines.join(u' ' + longLine + u'\n'), true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.left(40).toStdString());
    auto box = ui::qt::MakeMessageBox(nullptr, ui::Utf8ToWin1251(c.Text.toStdString())->c_str(),
                                      " Гексаграммы"_cp1251, ui::MB_OK | ui::MB_ICONINFORMATION);
    box->FitToScreen();
    box->show();
    QApplication::processEvents();
    ui::qt::TBoxText* text = box->TextLabel();
    const QFontMetrics metrics(text->font());
    EXPECT_FALSE(text->wordWrap());
    // As tall as its lines and as wide as its widest.
    const QStringList shown = c.Text.split(u'\n');
    int widest = 0;
    for (const QString& line : shown) widest = std::max(widest, metrics.horizontalAdvance(line));
    EXPECT_EQ(text->height(), metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, c.Text).height());
    EXPECT_GE(text->width(), widest);
    EXPECT_LT(text->height(), (shown.size() + 1) * metrics.lineSpacing());
    EXPECT_EQ(box->TextArea()->horizontalScrollBar()->isVisible(), c.Across);
    EXPECT_EQ(box->TextArea()->verticalScrollBar()->isVisible(), c.Down);
    EXPECT_TRUE(free.contains(box->frameGeometry())) << box->frameGeometry().width() << "x" << box->frameGeometry().height();
    for (QPushButton* button : box->buttons())
      EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box.get(), QPoint()), button->size())));
    if (c.Down) {
      // The keys scroll it from the button.
      QScrollBar* down = box->TextArea()->verticalScrollBar();
      const int was = down->value();
      QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(box->buttons().first(), &key);
      EXPECT_GT(down->value(), was);
    }
    // The text can be read again, whole words and all, row by row.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(accessible->textInterface(), nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), ui::qt::SpokenText(c.Text).Text);
    QSet<int> rows;
    for (int i = 0; i < accessible->textInterface()->characterCount(); ++i)
      rows.insert(accessible->textInterface()->characterRect(i).top());
    EXPECT_EQ(rows.size(), shown.size());
  }
}

// Heard once as a box opens, an alert or a dialog: as the box's description,
// beside its caption. The text is tied to the box, which controls it, so a
// reader does not take it for a loose text to read again; the caption stays
// the box's only name.
TEST(QtMessageBoxReader, TheTextIsTheBoxsDescriptionAndTiedToTheBox) {
  for (const unsigned style : {ui::MB_OK | ui::MB_ICONHAND, ui::MB_OK | ui::MB_ICONEXCLAMATION,
                               ui::MB_OK | ui::MB_ICONINFORMATION, ui::MB_YESNO | ui::MB_ICONQUESTION}) {
    SCOPED_TRACE(style);
    auto box = ui::qt::MakeMessageBox(nullptr, "Введите фами-\r\nлию, имя."_cp1251, " Подсказка"_cp1251, style);
    box->show();
    QApplication::processEvents();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box.get());
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(box->TextLabel());
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(text, nullptr);
    const QString spoken = QString::fromUtf8("Введите фамилию, имя.");
    EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(" Подсказка"));
    EXPECT_EQ(reader->text(QAccessible::Description), spoken);
    EXPECT_EQ(text->text(QAccessible::Name), spoken);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    const auto tied = text->relations();
    ASSERT_EQ(tied.size(), 1);
    EXPECT_EQ(tied.front().first, reader);
    EXPECT_EQ(tied.front().second, QAccessible::Controller);
    EXPECT_TRUE(reader->relations(QAccessible::Label).isEmpty());
  }
}

}  // namespace
