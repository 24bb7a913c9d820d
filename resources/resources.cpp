// The program's resource script: the menu, the dialog templates (with the
// Help text) and the icon, as data laid out the way a resource compiler
// would have: styles as numbers, geometry in dialog units, texts in
// Windows-1251. The platform reads them from the table handed to it at start-up.

#include "resources/resources.h"

#include "resources/ids.h"
#include "ui/win1251.h"
#include "ui/windows.h"
#include "ui/xpm.h"

namespace res {

using namespace ui;

namespace {

constexpr std::uint32_t ChildPushButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr std::uint32_t ChildCentredText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;
constexpr std::uint32_t ChildLeftText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr std::uint32_t ChildEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
constexpr std::uint32_t ModalDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

static_assert(ChildPushButton == 0x50010000);
static_assert(ChildCentredText == 0x50020001);
static_assert(ChildLeftText == 0x50020000);
static_assert(ChildEdit == 0x50810000);
static_assert(ModalDialog == 0x80C80080);
static_assert((ModalDialog | DS_SETFONT) == 0x80C800C0);

constexpr TMenuItem ChoiceItems[] = {
    {"&Гексаграммы"_cp1251, cm_Hexagrams},
    {"&Кабалистика"_cp1251, cm_Kabbalah},
    {"&Сонник"_cp1251, cm_DreamBook},
    {nullptr, 0},
    {"&Выход"_cp1251, cm_Exit},
};
constexpr TMenuItem HelpItems[] = {
    {"&Справка"_cp1251, cm_Help},
    {nullptr, 0},
    {"&О программе"_cp1251, cm_About},
};
constexpr TMenuPopup MainMenuPopups[] = {
    {"&Выбор"_cp1251, ChoiceItems},
    {"&Помощь"_cp1251, HelpItems},
};
constexpr TMenuResource Menus[] = {{MainMenu, MainMenuPopups}};

// Casting: one big button the user presses to stop the coins.
constexpr TDialogItem CastingItems[] = {
    {TControlClass::Static, -1, 15, 63, 114, 8, ChildCentredText, "Нажмите клавишу Enter."_cp1251},
    {TControlClass::Button, IDOK, 42, 13, 60, 36, ChildPushButton, "Enter"},
};

constexpr TDialogItem KabbalahItems[] = {
    {TControlClass::Edit, id_Surname, 24, 13, 75, 12, ChildEdit, ""},
    {TControlClass::Edit, id_FirstName, 24, 36, 75, 12, ChildEdit, ""},
    {TControlClass::Static, -1, 6, 15, 18, 8, ChildLeftText, "Ф:"_cp1251},
    {TControlClass::Static, -1, 6, 37, 16, 8, ChildLeftText, "И:"_cp1251},
    {TControlClass::Static, -1, 6, 61, 16, 8, ChildLeftText, "Год:"_cp1251},
    {TControlClass::Edit, id_BirthYear, 24, 60, 21, 12, ChildEdit, ""},
    {TControlClass::Button, IDOK, 123, 15, 38, 14, ChildPushButton, "Ok"},
    {TControlClass::Button, IDCANCEL, 123, 54, 38, 14, ChildPushButton, "Отмена"_cp1251},
};

constexpr TDialogItem DreamItems[] = {
    {TControlClass::ListBox, id_Keywords, 9, 28, 114, 78, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, nullptr},
    {TControlClass::Static, -1, 15, 8, 90, 8, ChildCentredText, "Что приснилось:"_cp1251},
    {TControlClass::Button, IDOK, 139, 33, 30, 14, ChildPushButton, "Ok"},
    {TControlClass::Button, IDCANCEL, 139, 75, 30, 14, ChildPushButton, "Отмена"_cp1251},
};
static_assert((WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY) == 0x50A00001);

constexpr TDialogItem AboutItems[] = {
    {TControlClass::Button, IDOK, 59, 71, 24, 14, ChildPushButton, "Ok"},
    {TControlClass::Static, -1, 9, 7, 126, 58, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, nullptr},
    {TControlClass::Static, -1, 19, 13, 109, 8, ChildCentredText, "Веданор for Windows."_cp1251},
    {TControlClass::Static, -1, 21, 31, 106, 8, ChildCentredText, "Версия 1.0, 2026 год"_cp1251},
    {TControlClass::Static, -1, 19, 50, 108, 8, ChildCentredText, "Сделано командой «Веданор»"_cp1251},
};
static_assert((WS_CHILD | WS_VISIBLE | SS_BLACKFRAME) == 0x50000007);

// One line in the template; the static control wraps it. The six spaces after
// the hyphen are as the text always had them.
constexpr TDialogItem HelpTextItems[] = {
    {TControlClass::Static, -1, 7, 6, 244, 82, ChildLeftText,
     " Эта программа предлагает наиболее распространённые виды гаданий. Гадание на гексаграммах "
     "было распространено в Древнем Китае ("
     "\""
     "Книга Перемен"
     "\""
     "). Каждой комбинации гексаграмм соответствует своё толкование. Кабалистика - древний способ "
     "гаданий о судьбе человека, основанный на предположении, что все буквы имени человека сопо-      "
     "ставлены цифрам, а цифры - вечны и непреложны. Сонник поможет найти тайный смысл своих снов, "
     "сопоставить их с реальным миром. Удачи Вам!"_cp1251},
};

constexpr TDialogTemplate Dialogs[] = {
    {dlg_About, ModalDialog | DS_SETFONT, 18, 18, 142, 92, "  О программе"_cp1251, "Technical", 8, AboutItems},
    {dlg_Help, ModalDialog, 18, 18, 259, 94, " Справка"_cp1251, nullptr, 0, HelpTextItems},
    {dlg_Casting, ModalDialog, 31, 41, 144, 80, " Гексаграммы"_cp1251, nullptr, 0, CastingItems},
    {dlg_Kabbalah, ModalDialog, 22, 19, 172, 86, " Кабалистика"_cp1251, nullptr, 0, KabbalahItems},
    {dlg_DreamBook, ModalDialog, 18, 18, 179, 119, " Сонник"_cp1251, nullptr, 0, DreamItems},
};

// Cards, an oval mirror and candles on a green ground: 32 x 32, 16 colours, opaque.
#include "resources/icon100.xpm"

constexpr auto Icon100 = ui::XpmPixels<32, 32>(icon100_xpm);
constexpr TIconResource Icons[] = {{ProgramIcon, 32, 32, Icon100.data()}};

}  // namespace

const TResourceTable ProgramResources = {Menus, Dialogs, Icons};

}  // namespace res
