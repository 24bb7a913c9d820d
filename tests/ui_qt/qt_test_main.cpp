// The Qt tests' own main: one QApplication for the whole run and, after every
// test, the check Qt's own autotests make: no top-level widget left behind.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QWidget>
#include <cstdlib>

#include "resources/resources.h"

namespace {

class TNoWidgetLeft : public testing::EmptyTestEventListener {
  // Runs after the test's fixture is gone, before the result is printed.
  void OnTestEnd(const testing::TestInfo&) override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (Reported.contains(widget)) continue;
      Reported.insert(widget);  // a leak is one failure, not one for every later test
      ADD_FAILURE() << "a top-level " << widget->metaObject()->className() << " \""
                    << widget->windowTitle().toStdString() << "\" was left behind"
                    << (widget->isVisible() ? ", still shown" : "");
    }
  }
  QSet<QWidget*> Reported;
};

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs the binary at build time, without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // The backend is tested on the program's own templates, as the program hands them over.
  ui::UseResources(res::ProgramResources);
  testing::UnitTest::GetInstance()->listeners().Append(new TNoWidgetLeft);
  return RUN_ALL_TESTS();
}
