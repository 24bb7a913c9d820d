#include "ui/qt/qt_accessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>

#include "ui/qt/qt_message_box.h"

namespace ui::qt {

namespace {

// Where the items of a kind begin, and the text's end: 0, ..., length.
std::vector<int> Boundaries(const QString& text, QAccessible::TextBoundaryType boundary) {
  const int length = static_cast<int>(text.size());
  if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary)
    return LineStarts(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
  std::vector<int> at{0};
  auto finder = [&](QTextBoundaryFinder::BoundaryType type) {
    QTextBoundaryFinder found(type, text);
    found.toStart();
    // The finder gives -1 once past the end; a text of n characters has at
    // most n boundaries after its start, so nothing here can go round for ever.
    for (int step = 0; step < length; ++step) {
      const qsizetype next = found.toNextBoundary();
      if (next <= at.back() || next > length) break;
      at.push_back(static_cast<int>(next));
    }
  };
  switch (boundary) {
    case QAccessible::CharBoundary: finder(QTextBoundaryFinder::Grapheme); break;
    case QAccessible::WordBoundary: finder(QTextBoundaryFinder::Word); break;
    case QAccessible::SentenceBoundary: finder(QTextBoundaryFinder::Sentence); break;
    default: break;
  }
  if (at.back() != length) at.push_back(length);
  return at;
}

}  // namespace

TTextItem TextItem(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TItemPlace place) {
  if (offset < 0 || offset > text.size()) return {};
  const TItemSpan item = ItemSpan(Boundaries(text, boundary), offset, boundary == QAccessible::CharBoundary, place);
  return {item.Start, item.End, text.mid(item.Start, item.End - item.Start)};
}

TSpokenText SpokenText(const QString& shown) {
  TSpokenText spoken;
  spoken.Text.reserve(shown.size());
  // A box's text is Windows-1251's, all of it in one UTF-16 unit a character.
  std::u32string points;
  points.reserve(static_cast<std::size_t>(shown.size()));
  for (const QChar c : shown) points += static_cast<char32_t>(c.unicode());
  const std::vector<std::size_t> joints = BrokenWordJoints(points);
  std::size_t next = 0;
  for (int i = 0; i < shown.size(); ++i) {
    if (next < joints.size() && joints[next] == static_cast<std::size_t>(i)) {
      ++next;  // the hyphen and the line break go; the word goes on
      continue;
    }
    spoken.Text += shown[i];
    spoken.Shown.push_back(i);
  }
  return spoken;
}

namespace {

// The text queries both kinds of control answer alike, over the text they speak.
class TTextQueries : public QAccessibleTextInterface {
 public:
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Answer(offset, type, TItemPlace::Before, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Answer(offset, type, TItemPlace::At, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Answer(offset, type, TItemPlace::After, start, end);
  }
  QString text(int start, int end) const override {
    const QString all = Spoken();
    const TItemSpan range = TextRange(start, end, static_cast<int>(all.size()));
    return all.mid(range.Start, range.End - range.Start);
  }
  int characterCount() const override { return static_cast<int>(Spoken().size()); }
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    (void)offset;
    return {};
  }
  int offsetAtPoint(const QPoint& point) const override {
    // The character whose cell holds the point, else the nearest on its row.
    int best = -1;
    for (int i = 0; i < characterCount(); ++i) {
      const QRect cell = characterRect(i);
      if (cell.contains(point)) return i;
      if (point.y() >= cell.top() && point.y() <= cell.bottom() && point.x() >= cell.left()) best = i;
    }
    return best;
  }
  void scrollToSubstring(int, int) override {}

 protected:
  virtual QString Spoken() const = 0;

 private:
  QString Answer(int offset, QAccessible::TextBoundaryType type, TItemPlace place, int* start, int* end) const {
    // -2 asks at the caret (the toolkit's convention).
    if (offset == -2) offset = cursorPosition();
    const TTextItem item = TextItem(Spoken(), offset, type, place);
    *start = item.Start;
    *end = item.End;
    return item.Text;
  }
};

// An edit as the screen reader meets it: named by its static text (the
// widget's base finds the label whose buddy it is), its text, caret and
// selection, and changes from the bus filtered as typing is.
class TAccessibleEdit : public QAccessibleWidget, public TTextQueries, public QAccessibleEditableTextInterface {
 public:
  explicit TAccessibleEdit(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
    Put(text, static_cast<int>(text.size()));
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Edit()->isReadOnly();
    state.readOnly = Edit()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  // Text
  QString text(int start, int end) const override { return TTextQueries::text(start, end); }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !Edit()->hasSelectedText()) return;
    *start = Edit()->selectionStart();
    *end = *start + static_cast<int>(Edit()->selectedText().size());
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    const int length = characterCount();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    Edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
  QRect characterRect(int offset) const override {
    const QString all = Edit()->text();
    if (offset < 0 || offset > all.size()) return {};
    // The caret's cell is known; a character's stands that far from it.
    const QFontMetrics metrics(Edit()->font());
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.x() + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(Edit()->cursorPosition()));
    const int width = offset < all.size() ? metrics.horizontalAdvance(all[offset]) : 1;
    const QRect cell(x, caret.y(), width, caret.height());
    return QRect(Edit()->mapToGlobal(cell.topLeft()), cell.size());
  }

  // Editable text
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (Edit()->isReadOnly()) return;
    QString all = Edit()->text();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = std::clamp(end, start, static_cast<int>(all.size()));
    all.replace(start, end - start, text);
    Put(all, start + static_cast<int>(text.size()));
  }

 protected:
  QString Spoken() const override { return Edit()->text(); }

 private:
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
  // What comes over the bus meets the edit's filter, as typing and pasting do.
  void Put(QString text, int caret) {
    if (Edit()->isReadOnly()) return;
    if (const QValidator* validator = Edit()->validator()) validator->validate(text, caret);
    Edit()->setText(text);
    Edit()->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
  }
};

// A box's text: read as often as the reader likes, hyphenated words whole.
class TAccessibleBoxText : public QAccessibleWidget, public TTextQueries {
 public:
  explicit TAccessibleBoxText(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Value) return Spoken();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    state.multiLine = true;
    return state;
  }
  // The box's keys scroll its text and Ctrl+C copies it: the box controls
  // it. A text tied so is not one a reader takes for a loose text of the box
  // and reads beside the box's description, which says it already.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto related = QAccessibleWidget::relations(match);
    if (match & QAccessible::Controller)
      if (auto* box = qobject_cast<TQtMessageBox*>(Label()->window()))
        if (QAccessibleInterface* controller = QAccessible::queryAccessibleInterface(box))
          related.append({controller, QAccessible::Controller});
    return related;
  }

  QString text(int start, int end) const override { return TTextQueries::text(start, end); }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !Label()->hasSelectedText()) return;
    *start = SpokenOffset(Label()->selectionStart());
    *end = SpokenOffset(Label()->selectionStart() + static_cast<int>(Label()->selectedText().size()));
  }
  int selectionCount() const override { return Label()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Label()->setSelection(0, 0);
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    const int from = ShownOffset(start);
    Label()->setSelection(from, std::max(ShownOffset(end) - from, 0));
  }
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int offset) const override {
    const TSpokenText& spoken = Said();
    if (offset < 0 || offset >= static_cast<int>(spoken.Shown.size())) return {};
    const QString shown = Label()->text();
    const int at = spoken.Shown[offset];
    const auto next = std::upper_bound(LineStarts.begin(), LineStarts.end(), at);
    const int line = static_cast<int>(next - LineStarts.begin()) - 1;
    const int lineStart = LineStarts[line];
    const QFontMetrics metrics(Label()->font());
    const QRect area = Label()->contentsRect();
    const QRect cell(area.left() + metrics.horizontalAdvance(shown.mid(lineStart, at - lineStart)),
                     area.top() + line * metrics.lineSpacing(), std::max(metrics.horizontalAdvance(shown[at]), 1),
                     metrics.height());
    return QRect(Label()->mapToGlobal(cell.topLeft()), cell.size());
  }

 protected:
  QString Spoken() const override { return Said().Text; }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(widget()); }
  // Made again only when the text changes: a reader asks character by character.
  const TSpokenText& Said() const {
    if (SaidFor != Label()->text()) {
      SaidFor = Label()->text();
      Cache = SpokenText(SaidFor);
      LineStarts = {0};
      for (int i = 0; i < SaidFor.size(); ++i)
        if (SaidFor[i] == u'\n') LineStarts.push_back(i + 1);
    }
    return Cache;
  }
  int SpokenOffset(int shown) const { return ui::SpokenOffset(Said().Shown, shown); }
  int ShownOffset(int spoken) const {
    return ui::ShownOffset(Said().Shown, spoken, static_cast<int>(Label()->text().size()));
  }
  mutable QString SaidFor;
  mutable TSpokenText Cache;
  mutable std::vector<int> LineStarts;
};

// The letter after a lone '&', which the toolkit underlines; -1 for none.
qsizetype MnemonicAt(const QString& text) {
  for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'&', at + 2))
    if (text[at + 1] != u'&') return at + 1;
  return -1;
}

// A menu item that runs something. The toolkit's own item triggers it inside
// the action call, so a screen reader or voice control that presses
// «Кабалистика» gets no answer until the command's first box is closed and
// gives up waiting. This one answers at once and triggers the item afterwards,
// from the event loop, where the keyboard's choice runs too: everything else
// is told as the toolkit's own item tells it.
class TAccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TAccessibleMenuItem(QAction* action, QMenu* menu) : Action(action), Menu(menu) {}

  bool isValid() const override { return !Action.isNull() && !Menu.isNull(); }
  QObject* object() const override { return Action; }
  QWindow* window() const override {
    if (Menu.isNull()) return nullptr;
    if (QWindow* own = Menu->windowHandle()) return own;
    const QWidget* native = Menu->nativeParentWidget();
    return native != nullptr ? native->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QRect rect() const override {
    if (!isValid()) return {};
    return Menu->actionGeometry(Action).translated(Menu->mapToGlobal(QPoint(0, 0)));
  }
  QString text(QAccessible::Text t) const override {
    if (Action.isNull()) return {};
    const QString shown = Action->text();
    const qsizetype mnemonic = MnemonicAt(shown);
    if (t == QAccessible::Name) {
      QString name = shown;
      if (mnemonic > 0) name.remove(mnemonic - 1, 1);
      return name.replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    if (t == QAccessible::Accelerator) {
      if (!Action->shortcut().isEmpty()) return Action->shortcut().toString();
      if (mnemonic > 0) return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + shown[mnemonic];
    }
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    state.invisible = !Menu->testAttribute(Qt::WA_WState_Visible) || !Action->isVisible();
    state.focused = Menu->activeAction() == Action;
    state.hotTracked = Menu->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
    state.disabled = !Action->isEnabled();
    state.checkable = Action->isCheckable();
    state.checked = Action->isChecked();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    if (name != pressAction() || !isValid() || !Action->isEnabled()) return;
    // By then a box may be up, which disables the item (trigger does nothing
    // then), or the item gone, which drops the call.
    QMetaObject::invokeMethod(Action.data(), [action = Action.data()] { action->trigger(); }, Qt::QueuedConnection);
  }

 private:
  QPointer<QAction> Action;
  QPointer<QMenu> Menu;
};

// The menu an item that runs something stands in; none for a separator or
// a submenu's title, which the toolkit's own item tells well.
QMenu* MenuOfItem(const QAction& action) {
  if (action.isSeparator() || action.menu() != nullptr) return nullptr;
  for (QObject* holder : action.associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(holder)) return menu;
  return nullptr;
}

QAccessibleInterface* ProgramAccessible(const QString& className, QObject* object) {
  if (className == QLatin1StringView("QAction")) {
    auto* action = static_cast<QAction*>(object);
    QMenu* menu = MenuOfItem(*action);
    return menu != nullptr ? new TAccessibleMenuItem(action, menu) : nullptr;
  }
  if (className == QLatin1StringView("QLineEdit")) return new TAccessibleEdit(static_cast<QLineEdit*>(object));
  if (className == QLatin1StringView(TBoxText::staticMetaObject.className()))
    return new TAccessibleBoxText(static_cast<QLabel*>(object));
  if (className == QLatin1StringView(TQtMessageBox::staticMetaObject.className())) {
    // An error or a warning is an alert; a message or a question is a dialog,
    // as the old platform's boxes were announced.
    auto* box = static_cast<TQtMessageBox*>(object);
    return new QAccessibleWidget(box, box->IsAlert() ? QAccessible::AlertMessage : QAccessible::Dialog);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(ProgramAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace ui::qt
