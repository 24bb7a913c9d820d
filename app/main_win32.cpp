// The Windows edition's entry: the command line, then the program on the
// Win32 screen.

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/oracle_app.h"
#include "ui/command_line.h"
#include "ui/win1251.h"
#include "ui/win32/win32_screen.h"
#include "ui/win32/win32_text.h"

namespace {

using namespace ui::literals;

app::TOracleApp OracleApp;

// The command line only answers --help and --version: nothing in it changes
// what the program does, and Windows has no toolkit options to hand on.
const ui::TCommandLineTexts CommandLineTexts = {
    .Help =
        "Использование: vedanor.exe [ПАРАМЕТР]\n"
        "Веданор — программа для гадания: гексаграммы «Книги Перемен» по шести\n"
        "броскам виртуальных монет, кабалистика (число фамилии и имени, его\n"
        "значение и роковые годы) и сонник. Ответы появляются в окнах сообщений;\n"
        "программа ничего не сохраняет.\n"
        "\n"
        "  -h, --help     показать эту справку и выйти\n"
        "  -v, --version  показать версию и выйти\n"_cp1251,
    .Version = "Веданор " VEDANOR_VERSION ""_cp1251,
    .UnknownOption = "неизвестный параметр «%1»; параметры программы: vedanor.exe --help"_cp1251,
    .UnexpectedArgument = "лишний аргумент «%1»: программа не открывает файлов; параметры: vedanor.exe --help"_cp1251,
    .CannotWrite = "не удаётся записать ответ в стандартный вывод"_cp1251,
};

}  // namespace

// A wide entry: a narrow one would receive Cyrillic arguments as "?????".
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ui::win32::WideToUtf8(argv[i]));
  if (!arguments.empty()) {
    ui::win32::AttachParentConsole();
    if (const auto code = ui::AnswerCommandLine(arguments, ui::TCommandLineStage::AfterToolkit, CommandLineTexts))
      return *code;
  }
  ui::win32::TWin32Screen screen;
  ui::SetScreen(&screen);
  OracleApp.Init("MouseMsg");
  const int code = OracleApp.Run();
  OracleApp.Done();
  ui::SetScreen(nullptr);
  return code;
}
