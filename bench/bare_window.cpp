// The yardsticks for Веданор: a bare Qt Widgets main window of the same size
// and place with the same menu bar and an empty client area, built with the
// same compiler, flags and Qt. Built with DREAM_STAND_IN, its "&Сонник" opens a
// plain Qt dialog of the dream dialog's size and controls with the same 119
// keywords, filled in one call: what the dream dialog costs the toolkit alone.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "bench/startup_probe.h"
#ifdef DREAM_STAND_IN
#include "dreambook/keywords.h"
#include "ui/dialog_manager.h"
#include "ui/win1251.h"
#endif

namespace {

class TBareClientArea : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { bench::NotePaint(); }
};

#ifdef DREAM_STAND_IN
// Dialog units to pixels by the dialog manager's own rule.
QRect Units(int x, int y, int cx, int cy, ui::TBaseUnits units) {
  const ui::TPixelRect r = ui::DialogUnitsToPixels(x, y, cx, cy, units);
  return QRect(r.Left, r.Top, r.Width, r.Height);
}

void ShowDreamStandIn(QMainWindow* owner) {
  dreambook::TDreamTransfer transfer{};
  const auto keywords = dreambook::InitDreamKeywords(transfer);
  QDialog dialog(owner);
  dialog.setWindowTitle(QString::fromUtf8(" Сонник"));
  const QFontMetrics metrics(dialog.font());
  const ui::TBaseUnits units = ui::BaseUnitsFromMetrics(
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")), metrics.height());
  dialog.setFixedSize(Units(0, 0, 179, 119, units).size());
  dialog.move(owner->centralWidget()->mapToGlobal(Units(18, 18, 0, 0, units).topLeft()));
  auto* list = new QListWidget(&dialog);
  list->setGeometry(Units(9, 28, 114, 78, units));
  list->setUniformItemSizes(true);
  QStringList words;
  for (int i = 0; i < keywords->Count(); ++i) words << QString::fromStdString(ui::Win1251ToUtf8(keywords->At(i)));
  list->addItems(words);
  list->setCurrentRow(0);
  auto* label = new QLabel(QString::fromUtf8("Что приснилось:"), &dialog);
  label->setGeometry(Units(15, 8, 90, 8, units));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  (new QPushButton(QStringLiteral("Ok"), &dialog))->setGeometry(Units(139, 33, 30, 14, units));
  (new QPushButton(QString::fromUtf8("Отмена"), &dialog))->setGeometry(Units(139, 75, 30, 14, units));
  list->setFocus();
  dialog.exec();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8(" Веданор for Windows"));
  QMenu* choice = window.menuBar()->addMenu(QString::fromUtf8("&Выбор"));
  choice->addAction(QString::fromUtf8("&Гексаграммы"));
  choice->addAction(QString::fromUtf8("&Кабалистика"));
  QAction* dream = choice->addAction(QString::fromUtf8("&Сонник"));
  choice->addSeparator();
  choice->addAction(QString::fromUtf8("&Выход"), &app, &QCoreApplication::quit);
  QMenu* help = window.menuBar()->addMenu(QString::fromUtf8("&Помощь"));
  help->addAction(QString::fromUtf8("&Справка"));
  help->addSeparator();
  help->addAction(QString::fromUtf8("&О программе"));
#ifdef DREAM_STAND_IN
  QObject::connect(dream, &QAction::triggered, &window, [&window] { ShowDreamStandIn(&window); });
#else
  (void)dream;
#endif
  window.setCentralWidget(new TBareClientArea);
  window.resize(450, 250);
  window.move(175, 180);
  window.show();
  return app.exec();
}
