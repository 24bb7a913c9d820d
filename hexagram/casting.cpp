#include "hexagram/casting.h"

#include <algorithm>

#include "hexagram/generator.h"
#include "hexagram/readings.h"
#include "resources/ids.h"
#include "ui/strings.h"
#include "ui/win1251.h"

namespace hexagram {

using namespace ui;

std::int16_t LineCounter = 0;
std::int16_t CoinValues[3] = {};
std::int16_t LineValues[7] = {};
constexpr const char* LinePicture[3] = {nullptr, "_____", "__  __"};
std::int16_t HexagramTable[8][8] = {};

namespace {

constexpr std::int16_t HexagramNumbers[8][8] = {
    {1, 10, 13, 25, 44, 6, 33, 12},  {43, 58, 49, 17, 28, 47, 31, 45}, {14, 38, 30, 21, 50, 64, 56, 35},
    {34, 54, 55, 51, 32, 40, 62, 16}, {9, 61, 37, 42, 57, 59, 53, 20},  {5, 60, 63, 3, 48, 29, 39, 8},
    {26, 41, 22, 27, 18, 4, 52, 23},  {11, 19, 36, 24, 46, 7, 15, 2},
};

constexpr const char* Introduction[] = {
    "  \"Сеанс\" начинается с того, что Вы мысленно формулируете"_cp1251,
    "\r\nвопрос, на который ждёте ответа. Компьютер 6 раз имити-"_cp1251,
    "\r\nрует подбрасывание монет. Вам нужно лишь нажать клавишу,"_cp1251,
    "\r\nчтобы остановить генерацию случайных результатов. По полу-"_cp1251,
    "\r\nченным данным компьютер строит гексаграммы и определяет"_cp1251,
    "\r\nответ. "_cp1251,
    "\r\n В течении одного \"сеанса\" не задавайте один и тот же вопрос,"_cp1251,
    "\r\nдаже если ответом Вы не удовлетворены или он кажется Вам"_cp1251,
    "\r\nслишком мрачным."_cp1251,
};

constexpr const char* Warning[] = {
    "  Если Вам выпала гексаграмма под номером 3, 29, 39"_cp1251,
    "\r\nили 47, ни в коем случае не расстраивайтесь, а примите"_cp1251,
    "\r\nво внимание содержащиеся в тексте рекомендации."_cp1251,
};

const char* const CastingCaption = " Гексаграммы"_cp1251;
const char* const AttentionCaption = " Внимание!"_cp1251;
constexpr const char* UpperLabel = "      Верхняя гексаграмма"_cp1251;
constexpr const char* LowerLabel = "      Нижняя гексаграмма"_cp1251;

// Six lines of the longer picture, five line breaks between them, both labels.
constexpr std::size_t LongestPicture = 6 * std::max(StrLen(LinePicture[1]), StrLen(LinePicture[2])) +
                                       5 * StrLen("\r\n") + StrLen(UpperLabel) + StrLen(LowerLabel);

// The working text of the command: the introduction, the picture or the warning.
char Text[502];
static_assert(PiecesLength(Introduction) < sizeof Text && LongestPicture < sizeof Text &&
              PiecesLength(Warning) < sizeof Text);

template <std::size_t N>
const char* Assemble(const char* const (&pieces)[N]) {
  char* end = Text;
  for (const char* piece : pieces) end = StrECopy(end, piece);
  return Text;
}

const char* AssemblePicture() {
  char* end = Text;
  for (int line = 6; line >= 1; --line) {
    if (line != 6) end = StrECopy(end, "\r\n");
    end = StrECopy(end, LinePicture[LineValues[line]]);
    if (line == 5) end = StrECopy(end, UpperLabel);
    if (line == 2) end = StrECopy(end, LowerLabel);
  }
  return Text;
}

// Ян and инь from the top, and the two trigrams by name: what the picture
// shows, said in words.
constexpr const char* TrigramNames[9] = {
    nullptr, "Цянь (небо)"_cp1251, "Дуй (водоём)"_cp1251, "Ли (огонь)"_cp1251, "Чжэнь (гром)"_cp1251,
    "Сюнь (ветер)"_cp1251, "Кань (вода)"_cp1251, "Гэнь (гора)"_cp1251, "Кунь (земля)"_cp1251,
};
constexpr const char* LineWords[3] = {nullptr, "ян"_cp1251, "инь"_cp1251};
constexpr const char* DescriptionStart = "Гексаграмма, черты сверху вниз: "_cp1251;
constexpr const char* UpperWords = ". Верхняя триграмма: "_cp1251;
constexpr const char* LowerWords = "; нижняя триграмма: "_cp1251;
char Description[160];
static_assert(StrLen(DescriptionStart) + 6 * (StrLen("инь"_cp1251) + 2) + StrLen(UpperWords) + StrLen(LowerWords) +
                  2 * StrLen("Чжэнь (гром)"_cp1251) + StrLen(".") <
              sizeof Description);

const char* DescribePicture() {
  char* end = StrECopy(Description, DescriptionStart);
  for (int line = 6; line >= 1; --line) {
    if (line != 6) end = StrECopy(end, ", ");
    end = StrECopy(end, LineWords[LineValues[line]]);
  }
  // The upper trigram, lines 4 to 6, then the lower, lines 1 to 3.
  for (const int bottom : {4, 1}) {
    end = StrECopy(end, bottom == 4 ? UpperWords : LowerWords);
    end = StrECopy(end, TrigramNames[TrigramCode(LineValues[bottom], LineValues[bottom + 1], LineValues[bottom + 2])]);
  }
  StrECopy(end, ".");
  return Description;
}

bool IsUnlucky(std::int16_t number) { return number == 3 || number == 29 || number == 39 || number == 47; }

}  // namespace

void InitHexagramTable() {
  for (int upper = 0; upper < 8; ++upper)
    for (int lower = 0; lower < 8; ++lower) HexagramTable[upper][lower] = HexagramNumbers[upper][lower];
}

std::int16_t TrigramCode(std::int16_t bottom, std::int16_t middle, std::int16_t top) {
  return static_cast<std::int16_t>(1 + 4 * (bottom - 1) + 2 * (middle - 1) + (top - 1));
}

// 0..50 give 1 and 51..99 give 2: the split is uneven on purpose.
std::int16_t CoinFromDraw(std::uint16_t draw) { return draw > 50 ? 2 : 1; }

std::int16_t LineFromCoins(const std::int16_t (&coins)[3]) {
  return coins[0] + coins[1] + coins[2] <= 4 ? Broken : Solid;
}

void CastLine(TWindow& window) {
  Randomize();
  for (;;) {
    for (std::int16_t& coin : CoinValues) coin = CoinFromDraw(Random(100));
    if (Application->ExecDialog(new TDialog(&window, res::dlg_Casting)) == IDOK) return;
    // Once the program is ending no dialog shows any more, and throwing on would never stop.
    if (QuitPosted()) return;
  }
}

void CMHexagrams(TWindow& window) {
  MessageBox(&window, Assemble(Introduction), CastingCaption, MB_OK | MB_ICONINFORMATION);
  MessageBox(&window, "Мысленно сформулируйте вопрос и нажмите \"Ok\"."_cp1251, AttentionCaption,
             MB_OK | MB_ICONEXCLAMATION);
  for (LineCounter = 1; LineCounter <= 6; ++LineCounter) {
    CastLine(window);
    if (QuitPosted()) return;  // a casting cut short shows nothing more
    LineValues[LineCounter] = LineFromCoins(CoinValues);
  }
  MessageBox(&window, AssemblePicture(), CastingCaption, MB_OK | MB_ICONINFORMATION, DescribePicture());
  CoinValues[0] = TrigramCode(LineValues[4], LineValues[5], LineValues[6]);
  CoinValues[1] = TrigramCode(LineValues[1], LineValues[2], LineValues[3]);
  CoinValues[2] = HexagramTable[CoinValues[0] - 1][CoinValues[1] - 1];
  BuildHexagramReading(CoinValues[2]);
  MessageBox(&window, ReadingBuffer, CastingCaption, MB_OK | MB_ICONINFORMATION);
  if (IsUnlucky(CoinValues[2])) MessageBox(&window, Assemble(Warning), AttentionCaption, MB_OK | MB_ICONHAND);
}

}  // namespace hexagram
