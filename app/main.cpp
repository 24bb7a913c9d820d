#include "app/oracle_app.h"
#include "ui/qt/qt_command_line.h"
#include "ui/qt/qt_platform.h"
#include "ui/win1251.h"

namespace {

using namespace ui::literals;

app::TOracleApp OracleApp;

// The command line only answers --help and --version and carries the
// toolkit's own options to it: nothing in it changes what the program does.
const ui::qt::TCommandLineTexts CommandLineTexts = {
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
    .MissingValue = "у параметра «%1» нет значения; параметры программы: vedanor --help"_cp1251,
    .UnexpectedArgument = "лишний аргумент «%1»: программа не открывает файлов; параметры: vedanor --help"_cp1251,
};

// What is missing and what to do, then Qt's own reasons, in English, in place of %1.
const char* const CannotOpenWindow =
    "не удаётся открыть окно: нет дисплея, на котором программа могла бы его показать. Запустите её в "
    "графическом сеансе (X11 или Wayland) или укажите платформу Qt в переменной QT_QPA_PLATFORM. "
    "Причина, по словам Qt: %1"_cp1251;

}  // namespace

int main(int argc, char** argv) {
  const ui::qt::TCommandLineAnswer commandLine = ui::qt::ReadCommandLine(argc, argv, CommandLineTexts);
  if (commandLine.ExitCode) return *commandLine.ExitCode;
  ui::qt::TQtPlatform platform(commandLine.ToolkitArguments, CannotOpenWindow);
  OracleApp.Init("MouseMsg");
  const int code = OracleApp.Run();
  OracleApp.Done();
  return code;
}
