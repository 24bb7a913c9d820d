// What the backend does as the toolkit starts: the options Qt takes out of
// the command line, and Qt's own words in the program's language.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/qt_platform.h"

namespace {

// The edit's context menu as Debian's qtbase_ru.qm words it, separators left out.
TEST(ToolkitTranslation, TurnsTheEditMenuRussian) {
  QLineEdit edit;
  const auto texts = [&edit] {
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList out;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) out << action->text().section(u'\t', 0, 0);
    return out;
  };
  ASSERT_EQ(texts().value(0), QStringLiteral("&Undo")) << "a translation was already installed";

  QTranslator translator;
  ASSERT_TRUE(ui::qt::LoadToolkitTranslation(translator)) << "qtbase_ru.qm is missing: install qt6-translations-l10n";
  QCoreApplication::installTranslator(&translator);
  const QStringList russian = texts();
  QCoreApplication::removeTranslator(&translator);

  const QStringList expected = {"&Отменить действие", "&Повторить действие", "&Вырезать", "&Копировать",
                                "В&ставить", "Удалить", "Выделить всё"};
  EXPECT_EQ(russian, expected) << russian.join(" | ").toStdString();
  EXPECT_EQ(texts().value(0), QStringLiteral("&Undo")) << "removing the translation brings English back";
}

}  // namespace
