#include <span>
#include <string>
#include <vector>

#include "app/oracle_app.h"
#include "ui/command_line.h"
#include "ui/qt/qt_platform.h"
#include "ui/win1251.h"

namespace {

using namespace ui::literals;

app::TOracleApp OracleApp;

// The command line only answers --help and --version and leaves the
// toolkit's own options to it: nothing in it changes what the program does.
const ui::TCommandLineTexts CommandLineTexts = {
    .Help =
        "Использование: vedanor [ПАРАМЕТР]...\n"
        "Веданор — программа для гадания: гексаграммы «Книги Перемен» по шести\n"
        "броскам виртуальных монет, кабалистика (число фамилии и имени, его\n"
        "значение и роковые годы) и сонник. Ответы появляются в окнах сообщений;\n"
        "программа ничего не сохраняет.\n"
        "\n"
        "  -h, --help     показать эту справку и выйти\n"
        "  -v, --version  показать версию и выйти\n"
        "\n"
        "Принимаются и общие параметры Qt, например -platform ИМЯ, -display ДИСПЛЕЙ,\n"
        "-style СТИЛЬ, -reverse. Подробнее: man vedanor.\n"_cp1251,
    .Version = "Веданор " VEDANOR_VERSION ""_cp1251,
    .UnknownOption = "неизвестный параметр «%1»; параметры программы: vedanor --help"_cp1251,
    .UnexpectedArgument = "лишний аргумент «%1»: программа не открывает файлов; параметры: vedanor --help"_cp1251,
    .CannotWrite = "не удаётся записать ответ в стандартный вывод"_cp1251,
};

// What is missing and what to do, then Qt's own reasons, in English, in place of %1.
const char* const CannotOpenWindow =
    "не удаётся открыть окно: нет дисплея, на котором программа могла бы его показать. Запустите её в "
    "графическом сеансе (X11 или Wayland) или укажите платформу Qt в переменной QT_QPA_PLATFORM. "
    "Причина, по словам Qt: %1"_cp1251;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  const std::span<const std::string> options = std::span(arguments).subspan(arguments.empty() ? 0 : 1);
  // --help and --version answer without a display; the rest waits for Qt to take its own.
  if (const auto code = ui::AnswerCommandLine(options, ui::TCommandLineStage::BeforeToolkit, CommandLineTexts))
    return *code;
  ui::qt::TQtPlatform platform(arguments, CannotOpenWindow);
  if (const auto code =
          ui::AnswerCommandLine(platform.LeftArguments(), ui::TCommandLineStage::AfterToolkit, CommandLineTexts))
    return *code;
  OracleApp.Init("MouseMsg");
  const int code = OracleApp.Run();
  OracleApp.Done();
  return code;
}
