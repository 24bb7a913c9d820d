#!/bin/sh
# Checks that the unit suite catches the faults a user would see as wrong
# answers. Each fault below is planted alone in a copy of the tree, the tests
# are rebuilt there incrementally and the suite runs without the end-to-end
# run (ctest -LE e2e); the fault is caught when the suite fails. Prints one
# line a fault and exits non-zero when any was missed, no longer applies to
# the code, or does not build. On a machine of many cores the list is shared
# by a few workers, each with a copy and a build of its own in build-mutants/.
#   sh tools/mutants.sh              # every fault
#   sh tools/mutants.sh coin table   # only those whose name has one of the words
set -eu
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build-mutants
cores=$(nproc)

if [ "${1:-}" != --worker ]; then
  started=$(date +%s)
  workers=$((cores / 5))
  [ "$workers" -ge 1 ] || workers=1
  [ "$workers" -le 4 ] || workers=4
  mkdir -p "$work"
  # What a copy holds: the tree as it is, committed or not.
  if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./build\* -prune -o -type f -print | sed 's|^\./||'
  fi >"$work/files"
  pids=""
  w=1
  while [ "$w" -le "$workers" ]; do
    sh "$0" --worker "$w" "$workers" "$@" >"$work/results-$w" 2>&1 &
    pids="$pids $!"
    w=$((w + 1))
  done
  failed=0
  for pid in $pids; do wait "$pid" || failed=1; done
  # Each line is "index|text"; the faults come out in the order of the list.
  cat "$work"/results-* | sort -s -n -t '|' -k 1,1 | cut -d '|' -f 2-
  counts=$(cat "$work"/results-* | cut -d '|' -f 2 | cut -c 1-19)
  caught=$(printf '%s\n' "$counts" | grep -c "^caught" || true)
  missed=$(printf '%s\n' "$counts" | grep -c "^MISSED" || true)
  broken=$(printf '%s\n' "$counts" | grep -c -e "^NO LONGER APPLIES" -e "^DOES NOT BUILD" -e "^ERROR" || true)
  echo "mutants: $caught caught, $missed missed, $broken broken, by $workers workers in $(($(date +%s) - started)) s"
  [ "$failed" -eq 0 ] && [ "$missed" -eq 0 ] && [ "$broken" -eq 0 ]
  exit
fi

# A worker: tools/mutants.sh --worker W WORKERS [WORDS...] takes every
# WORKERS-th fault of the list, from the W-th on.
worker=$2
workers=$3
shift 3
only="$*"
jobs=$((cores / workers))
[ "$jobs" -ge 2 ] || jobs=2
src=$work/w$worker/src
bin=$work/w$worker/build

# The copy: only files that changed are copied again, so the build stays
# incremental, and a fault left by an interrupted run is undone.
mkdir -p "$src"
while IFS= read -r file; do
  [ -f "$file" ] || continue
  if ! cmp -s "$file" "$src/$file"; then
    mkdir -p "$src/$(dirname "$file")"
    cp "$file" "$src/$file"
  fi
done <"$work/files"

generator="Unix Makefiles"
if command -v ninja >/dev/null 2>&1; then generator=Ninja; fi
if [ -f "$bin/CMakeCache.txt" ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=$generator\$" "$bin/CMakeCache.txt"; then
  rm -rf "$bin"
fi
# No debug information and light optimisation: quick to link, quick to run.
if ! cmake -S "$src" -B "$bin" -G "$generator" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS=-O1 -DVEDANOR_WERROR=OFF \
  >"$bin.configure.log" 2>&1; then
  sed 's/^/0|    /' "$bin.configure.log" | tail -n 20
  echo "0|ERROR              worker $worker: the copy does not configure"
  exit 1
fi
tests="ui_tests ui_qt_tests app_tests hexagram_tests numerology_tests dreambook_tests packaging_tests"
build() { cmake --build "$bin" -j "$jobs" --target $tests >"$bin.build.log" 2>&1; }
suite() { ctest --test-dir "$bin" -LE e2e -j "$jobs" --timeout 60 --stop-on-failure >"$bin.test.log" 2>&1; }

# The program, its icons and the fake window manager once, for the tests that run them.
helpers="vedanor vedanor_data_files"
if grep -q '^XcbTest_FOUND:INTERNAL=1$' "$bin/CMakeCache.txt"; then helpers="$helpers fake_window_manager"; fi
if ! cmake --build "$bin" -j "$jobs" --target $helpers >"$bin.build.log" 2>&1 || ! build; then
  tail -n 20 "$bin.build.log" | sed 's/^/0|    /'
  echo "0|ERROR              worker $worker: the unchanged tree does not build"
  exit 1
fi
if ! suite; then
  tail -n 20 "$bin.test.log" | sed 's/^/0|    /'
  echo "0|ERROR              worker $worker: the suite fails on the unchanged tree"
  exit 1
fi

# Replaces the only occurrence of a text with another, in the copy.
replace() {
  OLD=$2 NEW=$3 perl -0ne '$n = () = /\Q$ENV{OLD}\E/g; exit($n == 1 ? 0 : 1)' "$src/$1" || return 1
  OLD=$2 NEW=$3 perl -0pi -e 's/\Q$ENV{OLD}\E/$ENV{NEW}/' "$src/$1"
}

# mutant NAME FILE OLD NEW [OLD NEW ...]: one fault, as literal replacements in one file.
index=0
mutant() {
  index=$((index + 1))
  [ $(((index - 1) % workers + 1)) -eq "$worker" ] || return 0
  name=$1
  file=$2
  shift 2
  if [ -n "$only" ]; then
    wanted=false
    for word in $only; do
      case $name in *"$word"*) wanted=true ;; esac
    done
    $wanted || return 0
  fi
  applies=true
  while [ $# -ge 2 ]; do
    replace "$file" "$1" "$2" || applies=false
    shift 2
  done
  if ! $applies; then
    echo "$index|NO LONGER APPLIES  $name ($file)"
  elif ! build; then
    echo "$index|DOES NOT BUILD     $name ($file)"
    grep -m 3 "error" "$bin.build.log" | sed "s/^/$index|    /"
  elif suite; then
    echo "$index|MISSED             $name ($file)"
  else
    by=$(sed -n '/tests FAILED:/{n;p;q}' "$bin.test.log" | sed 's/^[^-]*- \([^ ]*\).*/\1/')
    echo "$index|caught             $name, by ${by:-a test that did not finish}"
  fi
  cp "$root/$file" "$src/$file"
}

# The hexagram table, the trigram codes and the lookup --------------------------
mutant "hexagram table: 10 and 13 exchanged in row 1" hexagram/casting.cpp \
  "{1, 10, 13, 25, 44, 6, 33, 12}" "{1, 13, 10, 25, 44, 6, 33, 12}"
mutant "hexagram table: 29 and 39 exchanged (both followed by the warning)" hexagram/casting.cpp \
  "{5, 60, 63, 3, 48, 29, 39, 8}" "{5, 60, 63, 3, 48, 39, 29, 8}"
mutant "hexagram table: looked up with the upper and lower trigram exchanged" hexagram/casting.cpp \
  "HexagramTable[CoinValues[0] - 1][CoinValues[1] - 1]" "HexagramTable[CoinValues[1] - 1][CoinValues[0] - 1]"
mutant "trigram code: the top line weighs most" hexagram/casting.cpp \
  "1 + 4 * (bottom - 1) + 2 * (middle - 1) + (top - 1)" "1 + (bottom - 1) + 2 * (middle - 1) + 4 * (top - 1)"
mutant "trigram code: the lower trigram read from the top" hexagram/casting.cpp \
  "TrigramCode(LineValues[1], LineValues[2], LineValues[3])" "TrigramCode(LineValues[3], LineValues[2], LineValues[1])"

# Coins, lines and the generator -------------------------------------------------
mutant "coin rule: a draw of 50 gives 2" hexagram/casting.cpp "draw > 50 ? 2 : 1" "draw >= 50 ? 2 : 1"
mutant "coin rule: the two values exchanged" hexagram/casting.cpp "draw > 50 ? 2 : 1" "draw > 50 ? 1 : 2"
mutant "line rule: a coin sum of 4 gives a solid line" hexagram/casting.cpp "<= 4 ? Broken : Solid" "<= 3 ? Broken : Solid"
mutant "generator: another multiplier" hexagram/generator.cpp "134775813u" "134775817u"
mutant "generator: another increment" hexagram/generator.cpp "134775813u + 1u" "134775813u + 3u"
mutant "generator: the halves of the seed exchanged" hexagram/generator.cpp \
  "Seed = (high << 16) + low;" "Seed = (low << 16) + high;"
mutant "generator: the draw from the low bits" hexagram/generator.cpp \
  "static_cast<std::uint16_t>((std::uint64_t{Seed} * range) >> 32)" "static_cast<std::uint16_t>(Seed % range)"
mutant "casting: a line thrown again is seeded again" hexagram/casting.cpp \
  "  Randomize();
  for (;;) {" "  for (;;) {
    Randomize();"

# The picture, the readings and the warning -------------------------------------
mutant "line pictures: solid and broken exchanged" hexagram/casting.cpp \
  '{nullptr, "_____", "__  __"}' '{nullptr, "__  __", "_____"}'
mutant "picture: the upper label one row low" hexagram/casting.cpp \
  "if (line == 5) end = StrECopy(end, UpperLabel);" "if (line == 4) end = StrECopy(end, UpperLabel);"
mutant "warning: after 38 instead of 39" hexagram/casting.cpp "number == 39" "number == 38"
mutant "hexagram readings: 5 and 6 exchanged" hexagram/readings.cpp \
  "return ReadingTexts[number - 1];" "return ReadingTexts[number == 5 ? 5 : number == 6 ? 4 : number - 1];"
mutant "hexagram readings: 63 and 64 exchanged" hexagram/readings.cpp \
  "return ReadingTexts[number - 1];" "return ReadingTexts[number == 63 ? 63 : number == 64 ? 62 : number - 1];"
mutant "hexagram readings: the last line left off" hexagram/readings.cpp \
  "for (const char* line : lines) end" "for (const char* line : lines.first(lines.size() - 1)) end"
mutant "texts: the copy returns the place after the zero" ui/strings.cpp \
  "  return dest;" "  return dest + 1;"

# The command table and the close question --------------------------------------
mutant "command table: 101 and 103 exchanged" app/oracle_window.cpp \
  "{cm_First + cm_Hexagrams, &TOracleWindow::CMHexagrams}" "{cm_First + cm_Hexagrams, &TOracleWindow::CMDreamBook}" \
  "{cm_First + cm_DreamBook, &TOracleWindow::CMDreamBook}" "{cm_First + cm_DreamBook, &TOracleWindow::CMHexagrams}"
mutant "command table: 104 and 999 exchanged" app/oracle_window.cpp \
  "{cm_First + cm_About, &TOracleWindow::CMAbout}" "{cm_First + cm_About, &TOracleWindow::CMHelp}" \
  "{cm_First + cm_Help, &TOracleWindow::CMHelp}" "{cm_First + cm_Help, &TOracleWindow::CMAbout}"
mutant "command table: 102 leads to the dream book" app/oracle_window.cpp \
  "{cm_First + cm_Kabbalah, &TOracleWindow::CMKabbalah}" "{cm_First + cm_Kabbalah, &TOracleWindow::CMDreamBook}"
mutant "close question: only Yes lets the window close" app/oracle_window.cpp \
  "MB_YESNO | MB_ICONQUESTION) != IDNO" "MB_YESNO | MB_ICONQUESTION) == IDYES"

mutant "About: opens the Help template" app/info_dialogs.cpp \
  "ExecDialog(new TDialog(this, res::dlg_About))" "ExecDialog(new TDialog(this, res::dlg_Help))"

# The main window and its banner ------------------------------------------------
mutant "main window: one pixel to the right" app/oracle_window.cpp "Attr.X = 175;" "Attr.X = 176;"
mutant "main window: no minimise box" app/oracle_window.cpp \
  "Attr.Style = WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;" "Attr.Style = WS_SYSMENU | WS_THICKFRAME;"
mutant "main window: not sizable" app/oracle_window.cpp \
  "Attr.Style = WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;" "Attr.Style = WS_SYSMENU | WS_MINIMIZEBOX;"
mutant "banner font: upright" app/oracle_window.cpp ".lfItalic = 1," ".lfItalic = 0,"
mutant "banner font: the em a pixel larger than the cell allows" ui/qt/qt_painter_dc.cpp \
  "height * height / cell)" "height * height / cell + 1)"
mutant "banner font: drawn at the em the cell was measured at" ui/qt/qt_painter_dc.cpp \
  "if (pixelSize > 0) made.Raw.setPixelSize(pixelSize);" "(void)0;"
mutant "banner: the word one pixel to the right" app/banner.cpp "TextOut(dc, 130, 45," "TextOut(dc, 131, 45,"
mutant "banner: green and blue exchanged" app/banner.cpp "RGB(150, 155, 0)" "RGB(150, 0, 155)"
mutant "dialogs: Escape means OK" ui/dialog_manager.cpp \
  "    case TDialogKey::Escape:
      return {false, IDCANCEL};" "    case TDialogKey::Escape:
      return {false, IDOK};"

# Letter values and the name total ----------------------------------------------
mutant "letter values: н and о exchanged" numerology/letters.cpp \
  "{0xED, 0xCD, 40},  {0xEE, 0xCE, 50}" "{0xED, 0xCD, 50},  {0xEE, 0xCE, 40}"
mutant "letter values: й counts 10" numerology/letters.cpp "{0xE9, 0xC9, 9}" "{0xE9, 0xC9, 10}"
mutant "letter values: the capital of ф mistaken" numerology/letters.cpp "{0xF4, 0xD4, 200}" "{0xF4, 0xD5, 200}"
mutant "letter values: the space counts 1" numerology/letters.cpp "{0x20, 0x20, 0}" "{0x20, 0x20, 1}"
mutant "name total: a letter without value repeats the one before" numerology/letters.cpp \
  "    std::int16_t value = 0;" "    static std::int16_t value = 0;"
mutant "name total: the first name left out" numerology/letters.cpp \
  "AddName(AddName(0, surname), firstName)" "AddName(AddName(0, surname), \"\")"
mutant "digit sum: the thousands left out" numerology/letters.cpp \
  "return thousands + hundreds + tens + units;" "return hundreds + tens + units;"

# Known numbers, meanings and the split -----------------------------------------
mutant "meanings: 41 and 42 exchanged" numerology/meanings.cpp \
  '{41, "Дурное состояние духа, скука."' '{41, "Деятельность, любовь к путешествиям."' \
  '{42, "Деятельность, любовь к путешествиям."' '{42, "Дурное состояние духа, скука."'
mutant "meanings: 1260 and 1390 exchanged" numerology/meanings.cpp \
  '{1260, "Мучение."' '{1260, "Преследование."' '{1390, "Преследование."' '{1390, "Мучение."'
mutant "known numbers: 315 written as 316" numerology/meanings.cpp '{315, "Зло, вред."' '{316, "Зло, вред."'
mutant "known numbers: the loop stops at 49" numerology/meanings.cpp \
  "KnownNumbers[i + 1] = MeaningTexts[i].Number;" "if (i != 49) KnownNumbers[i + 1] = MeaningTexts[i].Number;"
mutant "split: one lost from the remainder" numerology/meanings.cpp \
  "AddMeaning(number - largest);" "AddMeaning(number - largest - 1);"

# The numerology command and the fateful years ----------------------------------
mutant "fateful-year rule: twelve years also when the root is 9" numerology/fateful_years.cpp \
  "DigitalRoot(birthYear) == 9 ? 10 : 12" "DigitalRoot(birthYear) == 9 ? 12 : 12"
mutant "fateful-year rule: every step the root of the birth year" numerology/fateful_years.cpp \
  "year += DigitalRoot(year);" "year += DigitalRoot(birthYear);"
mutant "fateful-year rule: the root stops at 10" numerology/fateful_years.cpp "while (n >= 10)" "while (n > 10)"
mutant "fateful years: none for 1990" numerology/kabbalah.cpp \
  "year > LastFatefulYear" "year >= LastFatefulYear"
mutant "fateful years: the text of the year before" numerology/kabbalah.cpp \
  "FatefulYears[year - FirstFatefulYear]" "FatefulYears[year - FirstFatefulYear - (year > FirstFatefulYear)]"
mutant "birth year: hexadecimal A read as 11" numerology/kabbalah.cpp \
  "#include <charconv>" "#include <charconv>
#include <string>" \
  "  const auto [end, error] = std::from_chars(c, stop, value, base);" "  std::string misread(c, stop);
  for (char& d : misread) if (d == 'A') d = 'B';
  const auto [read, error] = std::from_chars(misread.data(), misread.data() + misread.size(), value, base);
  const char* end = c + (read - misread.data());"
mutant "birth year: trailing spaces accepted" numerology/kabbalah.cpp \
  "error != std::errc{} || end != stop ||" "error != std::errc{} || std::strspn(end, \" \") != static_cast<std::size_t>(stop - end) ||"
mutant "numerology: the total's last meaning not shown" numerology/kabbalah.cpp \
  "for (int k = 0; k < count; ++k)" "for (int k = 0; k + 1 < count; ++k)"
mutant "numerology: no repaint after OK" numerology/kabbalah.cpp \
  "    InvalidateRect(&window, nullptr, true);
" ""

# Dream keywords and readings ---------------------------------------------------
mutant "dream readings: 9 and 10 exchanged (Волосы или усы, Волосы расчесывать)" dreambook/readings.cpp \
  "return Readings[position];" "return Readings[position == 9 ? 10 : position == 10 ? 9 : position];"
mutant "dream readings: 10 and 11 exchanged (Волосы расчесывать, Волосы стричь)" dreambook/readings.cpp \
  "return Readings[position];" "return Readings[position == 10 ? 11 : position == 11 ? 10 : position];"
mutant "dream readings: 58 and 59 exchanged (Луг зелёный, Лук зелёный)" dreambook/readings.cpp \
  "return Readings[position];" "return Readings[position == 58 ? 59 : position == 59 ? 58 : position];"
mutant "dream readings: 80 and 81 exchanged (Петух, Петуха пение)" dreambook/readings.cpp \
  "return Readings[position];" "return Readings[position == 80 ? 81 : position == 81 ? 80 : position];"
mutant "dream readings: 117 and 118 exchanged" dreambook/readings.cpp \
  "return Readings[position];" "return Readings[position == 117 ? 118 : position == 118 ? 117 : position];"
mutant "dream readings: each from 50 on one place late" dreambook/readings.cpp \
  "return Readings[position];" "return Readings[position > 50 ? position - 1 : position];"
mutant "keyword order: bytes compared as signed" ui/strings.cpp \
  "const auto* x = reinterpret_cast<const unsigned char*>(a);" "const auto* x = reinterpret_cast<const signed char*>(a);" \
  "const auto* y = reinterpret_cast<const unsigned char*>(b);" "const auto* y = reinterpret_cast<const signed char*>(b);"
mutant "keywords: one spelt with е for ё" dreambook/keywords.cpp '"Лук зелёный"_cp1251' '"Лук зеленый"_cp1251'
mutant "dream book: the reading of the next keyword shown" dreambook/dream_dialog.cpp \
  "DreamReading(transfer.SelectedIndex)" "DreamReading(static_cast<std::int16_t>(transfer.SelectedIndex + 1))"

# Dialog transfer ---------------------------------------------------------------
mutant "transfer: a list box does not store its selection" ui/objects.cpp \
  "    std::memcpy(record + sizeof(TStrCollection*), &selection, sizeof selection);
" ""
mutant "transfer: an edit of three bytes keeps its old text on OK" ui/objects.cpp \
  "  } else {
    std::memset(field, 0, width);" "  } else if (width > 3) {
    std::memset(field, 0, width);"


# On every screen and for every reader -------------------------------------------
mutant "placement: a window past the screen's end is not pulled in" ui/placement.cpp \
  "start = std::max(std::min(start, areaStart + areaLength - length), areaStart);" "start = std::max(start, areaStart);"
mutant "box text: a scroll bar takes no room from the other way" ui/placement.cpp \
  "size.ScrollsDown = contentHeight + scrollBar > roomHeight;" "size.ScrollsDown = contentHeight > roomHeight;"
mutant "screen reader: no word at the end of a field" ui/qt/qt_accessible.cpp \
  "if (offset == length) item = boundary == QAccessible::CharBoundary ? items : items - 1;" \
  "if (offset == length) item = items;"
mutant "screen reader: a word hyphenated at a line end read in two" ui/qt/qt_accessible.cpp \
  "      ++i;  // the hyphen and the line break go; the word goes on
      continue;" "      spoken.Text += shown[i];
      spoken.Shown.push_back(i);
      continue;"
mutant "mnemonics: the key that bears В taken for Ф" ui/qt/qt_main_window.cpp "{40, u'D', u'В'}" "{40, u'D', u'Ф'}"
mutant "screen reader: the Alt of Alt+В handed on late closes the menu" ui/qt/qt_main_window.cpp \
  "    if (StaleAlt(object, event)) return true;" ""
mutant "the picture's words: the lines from the bottom" hexagram/casting.cpp \
  "  for (int line = 6; line >= 1; --line) {
    if (line != 6) end = StrECopy(end, \", \");" "  for (int line = 1; line <= 6; ++line) {
    if (line != 1) end = StrECopy(end, \", \");"
