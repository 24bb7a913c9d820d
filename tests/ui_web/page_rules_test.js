// The page's rules that need no document (ui/web/page_rules.js), under node:
// each function against a table of keys and states as the page meets them.
//
//     node page_rules_test.js PATH/page_rules.js

'use strict';
const assert = require('assert');
const path = require('path');

const rules = require(path.resolve(process.argv[2]));

let failed = 0, ran = 0;
function table(name, cases, run) {
  for (const [what, args, expected] of cases) {
    ran += 1;
    let got;
    try {
      got = run(...args);
      assert.deepStrictEqual(got, expected);
    } catch (error) {
      failed += 1;
      console.log(`FAILED ${name}: ${what}: got ${JSON.stringify(got)}, expected ${JSON.stringify(expected)}`);
    }
  }
}

function key(pressed) {
  // "Alt+в@KeyD": modifiers, the key and where it lies on the keyboard.
  const [keys, code] = pressed.split('@');
  const parts = keys.length > 1 ? keys.split(/\+(?=.)/) : [keys];
  const e = { key: parts.pop(), code: code || '', altKey: false, ctrlKey: false, shiftKey: false, metaKey: false,
              isComposing: false };
  for (const p of parts) e[{ Alt: 'altKey', Ctrl: 'ctrlKey', Shift: 'shiftKey', Meta: 'metaKey', Ime: 'isComposing' }[p]] = true;
  return e;
}

table('mnemonic', [
  ['the first letter', ['&Выбор'], { plain: 'Выбор', at: 0, letter: 'в' }],
  ['a letter inside', ['О &программе'], { plain: 'О программе', at: 2, letter: 'п' }],
  ['none', [' Выход'], { plain: ' Выход', at: -1, letter: '' }],
  ['an ampersand last underlines nothing', ['Да&'], { plain: 'Да', at: -1, letter: '' }],
], rules.mnemonic);

table('letterOf', [
  ['a Russian letter as typed', ['в@KeyD'], 'в'],
  ['a capital in lower case', ['Ё@Backquote'], 'ё'],
  ['the Latin layout: the Russian letter of the key', ['d@KeyD'], 'в'],
  ['the Latin layout with Shift', ['R@KeyR'], 'к'],
  ['a key without a Russian letter', ['1@Digit1'], '1'],
  ['a named key is no letter', ['F10@F10'], ''],
], (pressed) => rules.letterOf(key(pressed)));

// Выбор: Гексаграммы, Кабалистика, Сонник, Выход; Помощь: Справка, О программе.
const MENU = [{ letter: 'в', entries: ['г', 'к', 'с', 'в'] }, { letter: 'п', entries: ['с', 'п'] }];
const at = (top, entry, open) => ({ tops: MENU, top: top, entry: entry, open: open });
const OUTSIDE = at(-1, -1, -1);
table('menuKey', [
  ['Alt and a top\'s letter opens it', ['Alt+в@KeyD', OUTSIDE], { open: 0 }],
  ['Alt and the Latin key of that letter', ['Alt+d@KeyD', OUTSIDE], { open: 0 }],
  ['Alt and the second top\'s letter', ['Alt+п@KeyG', OUTSIDE], { open: 1 }],
  ['Alt and a letter no top has', ['Alt+я@KeyZ', OUTSIDE], null],
  ['Ctrl+Alt is not the menu\'s', ['Ctrl+Alt+в@KeyD', OUTSIDE], null],
  ['F10 goes to the first top', ['F10@F10', OUTSIDE], { top: 0, entry: -1 }],
  ['F10 in the menu leaves it', ['F10@F10', at(1, -1, -1)], { leave: true }],
  ['a letter outside the menu', ['в@KeyD', OUTSIDE], null],
  ['Right from the last top wraps', ['ArrowRight', at(1, -1, -1)], { top: 0, entry: -1 }],
  ['Left with a popup open opens the next', ['ArrowLeft', at(0, 2, 0)], { open: 1 }],
  ['Down on a top opens it', ['ArrowDown', at(0, -1, -1)], { open: 0 }],
  ['Down from the last entry wraps', ['ArrowDown', at(0, 3, 0)], { top: 0, entry: 0 }],
  ['Shift+Down is Down', ['Shift+ArrowDown', at(0, 1, 0)], { top: 0, entry: 2 }],
  ['Up from the first entry wraps', ['ArrowUp', at(0, 0, 0)], { top: 0, entry: 3 }],
  ['Home on a top is taken and does nothing', ['Home', at(0, -1, -1)], {}],
  ['End goes to the last entry', ['End', at(1, 0, 1)], { top: 1, entry: 1 }],
  ['Enter chooses the focused entry', ['Enter', at(0, 2, 0)], { choose: 2, of: 0 }],
  ['Space on a top opens it', [' ', at(1, -1, -1)], { open: 1 }],
  ['Escape closes the open popup', ['Escape', at(0, 1, 0)], { close: true }],
  ['Escape on a closed top leaves the menu', ['Escape', at(0, -1, -1)], { leave: true }],
  ['Tab leaves the menu for the browser to move on', ['Tab', at(0, 1, 0)], { tab: true }],
  ['Shift+Tab too', ['Shift+Tab', at(1, -1, -1)], { tab: true }],
  ['an entry\'s letter chooses it', ['с@KeyC', at(0, 0, 0)], { choose: 2, of: 0 }],
  ['the same letter in the other popup', ['с@KeyC', at(1, 0, 1)], { choose: 0, of: 1 }],
  ['an entry\'s letter from the Latin layout', ['c@KeyC', at(0, 0, 0)], { choose: 2, of: 0 }],
  ['a top\'s letter with no popup open', ['п@KeyG', at(0, -1, -1)], { open: 1 }],
  ['a letter the popup lacks', ['я@KeyZ', at(0, 0, 0)], null],
  ['Ctrl and a letter in the menu', ['Ctrl+с@KeyC', at(0, 0, 0)], null],
], (pressed, menu) => rules.menuKey(key(pressed), menu));

table('boxKey', [
  ['Escape answers as Esc does', ['Escape', 0, 2], { answer: 'esc' }],
  ['Enter with no button focused: the default', ['Enter', -1, 2], { answer: 'def' }],
  ['Enter on a button presses it', ['Enter', 1, 2], { press: 1 }],
  ['Right to the next button', ['ArrowRight', 0, 2], { focus: 1 }],
  ['Right from the last wraps', ['ArrowRight', 1, 2], { focus: 0 }],
  ['Left with none focused: the last', ['ArrowLeft', -1, 3], { focus: 2 }],
  ['arrows with one button', ['ArrowLeft', 0, 1], null],
  ['Alt+Escape', ['Alt+Escape', 0, 2], null],
  ['a letter', ['д@KeyL', 0, 2], null],
], (pressed, focused, count) => rules.boxKey(key(pressed), focused, count));

// Over a box or dialog the page keeps Enter, Esc, Tab, Alt with a letter and
// F10 from the browser; every other key, Ctrl's and Alt's others included, is left to it.
table('modalKey', [
  ['Enter', ['Enter'], 'enter'],
  ['Shift+Enter is Enter', ['Shift+Enter'], 'enter'],
  ['Escape', ['Escape'], 'escape'],
  ['Tab', ['Tab'], 'next'],
  ['Shift+Tab', ['Shift+Tab'], 'previous'],
  ['Alt and a menu\'s letter', ['Alt+в@KeyD'], 'keep'],
  ['Alt and the same key in the Latin layout', ['Alt+d@KeyD'], 'keep'],
  ['Alt and a letter no menu has', ['Alt+f@KeyF'], 'keep'],
  ['Alt and a digit is the browser\'s (its tabs)', ['Alt+1@Digit1'], null],
  ['F10', ['F10@F10'], 'keep'],
  ['Alt alone', ['Alt@AltLeft'], null],
  ['Alt+Tab', ['Alt+Tab'], null],
  ['Alt+F4', ['Alt+F4@F4'], null],
  ['Ctrl+Tab', ['Ctrl+Tab'], null],
  ['Ctrl and a letter', ['Ctrl+c@KeyC'], null],
  ['Enter that ends a composition', ['Ime+Enter'], null],
  ['Ctrl+Enter', ['Ctrl+Enter'], null],
  ['an arrow', ['ArrowDown'], null],
  ['a letter', ['а@KeyF'], null],
  ['F5', ['F5@F5'], null],
], (pressed) => rules.modalKey(key(pressed)));

table('tabStep', [
  ['Tab to the next', [0, 3, false], 1],
  ['Tab past the last wraps to the first', [2, 3, false], 0],
  ['Shift+Tab to the one before', [2, 3, true], 1],
  ['Shift+Tab before the first wraps to the last', [0, 3, true], 2],
  ['Tab from outside the stops: the first', [-1, 3, false], 0],
  ['Shift+Tab from outside: the last', [-1, 3, true], 2],
  ['one stop keeps it', [0, 1, false], 0],
  ['no stop: nowhere', [-1, 0, false], -1],
], rules.tabStep);

const ROWS = ['Арбузы', 'Блины', 'Болото', 'Бусы', 'Ягоды, горох, бобы, орехи', 'Яйца'];
table('listKey', [
  ['a letter: the first row it starts', ['я', ROWS, 0], 4],
  ['the same letter again: the next', ['я', ROWS, 4], 5],
  ['again from the last such row: round to the first', ['я', ROWS, 5], 4],
  ['a capital finds the row as well', ['Я', ROWS, 0], 4],
  ['past the end round to the top', ['б', ROWS, 5], 1],
  ['on from a row of that letter', ['б', ROWS, 1], 2],
  ['from the last of its rows back to the first', ['б', ROWS, 3], 1],
  ['the only row of a letter stays selected', ['а', ROWS, 0], 0],
  ['a letter no row starts', ['ж', ROWS, 2], -1],
  ['nothing selected: from the top', ['б', ROWS, -1], 1],
  ['Latin rows, either case', ['B', ['apple', 'banana'], 0], 1],
  ['ё and Ё', ['ё', ['Ель', 'Ёлка'], 0], 1],
  ['a digit is typed too', ['2', ['1 раз', '2 раза'], 0], 1],
  ['Ctrl and a letter is not the list\'s', ['Ctrl+я', ROWS, 0], -1],
  ['Space is not a typed row', [' ', ROWS, 0], -1],
  ['an empty list', ['я', [], -1], -1],
  ['Down', ['ArrowDown', ROWS, 2], 3],
  ['Down on the last row stays', ['ArrowDown', ROWS, 5], 5],
  ['Up on the first row stays', ['ArrowUp', ROWS, 0], 0],
  ['Down with nothing selected: the first', ['ArrowDown', ROWS, -1], 0],
  ['Home', ['Home', ROWS, 3], 0],
  ['End', ['End', ROWS, 1], 5],
  ['Page Down by a page', ['PageDown', ROWS, 1], 4],
  ['Page Up stops at the top', ['PageUp', ROWS, 1], 0],
  ['Alt+Down', ['Alt+ArrowDown', ROWS, 1], -1],
  ['Enter is the dialog\'s', ['Enter', ROWS, 1], -1],
], (pressed, rows, selected) => rules.listKey(key(pressed), rows, selected, 3));

table('windowScale', [
  ['room enough: never enlarged', [1280, 450], 1],
  ['exactly as wide', [450, 450], 1],
  ['a phone: scaled down to the room', [360, 450], 0.8],
], rules.windowScale);

// What the page gives the layer to place a modal by; where the layer puts it
// (centred, kept 4 px inside) is the program's own, tried in its web backend test.
const BOX = { width: 200, height: 100 };
const AREA = { left: 415, top: 320 };
table('modalFrame', [
  ['at its place in the client area', [BOX, 1, { width: 1280, height: 800 }, AREA, { x: 36, y: 36 }],
   { zoom: 1, width: 200, height: 100, at: { x: 451, y: 356 } }],
  ['with no place: for the layer to centre', [BOX, 1, { width: 1280, height: 800 }, AREA, null],
   { zoom: 1, width: 200, height: 100, at: null }],
  ['scaled as the main window, its place too', [BOX, 0.5, { width: 1280, height: 800 }, AREA, { x: 36, y: 36 }],
   { zoom: 0.5, width: 100, height: 50, at: { x: 433, y: 338 } }],
  ['a viewport too narrow: smaller, 4 px free each side', [BOX, 1, { width: 200, height: 640 },
   { left: 10, top: 20 }, { x: 36, y: 36 }], { zoom: 0.96, width: 192, height: 96, at: { x: 46, y: 56 } }],
  ['a viewport too low: smaller, 4 px free above and below', [BOX, 1, { width: 1280, height: 58 },
   { left: 10, top: 20 }, null], { zoom: 0.5, width: 100, height: 50, at: null }],
  ['a place between pixels: rounded', [BOX, 0.75, { width: 1280, height: 800 }, { left: 415.4, top: 320.5 },
   { x: 35, y: 35 }], { zoom: 0.75, width: 150, height: 75, at: { x: 442, y: 347 } }],
  ['a narrow screen: never scaled, however the main window is', [BOX, 0.7, { width: 320, height: 640 },
   { left: 4, top: 200 }, { x: 36, y: 36 }, true], { zoom: 1, width: 200, height: 100, at: { x: 29, y: 225 } }],
  ['a narrow screen, wider than the viewport: still its own size', [{ width: 400, height: 100 }, 0.7,
   { width: 320, height: 640 }, { left: 4, top: 200 }, null, true], { zoom: 1, width: 400, height: 100, at: null }],
], rules.modalFrame);

table('narrowScreen', [
  ['the main window scaled down', [0.8], true],
  ['at its own size', [1], false],
], rules.narrowScreen);

table('textSize', [
  ['a narrow screen: small text raised to 16 px', [10.67, true], 16],
  ['a narrow screen: large text kept', [20, true], 20],
  ['a wide screen: the dialog font as it is', [10.67, false], 10.67],
], rules.textSize);

table('fitsAcross', [
  ['4 px free each side', [352, 360], true],
  ['a pixel over', [353, 360], false],
  ['Help at 16 px on a phone', [575, 360], false],
], rules.fitsAcross);

console.log(`${ran - failed} of ${ran} cases hold`);
process.exit(failed ? 1 : 0);
