// What the page decides without a document: which letter a key is, what a
// key does in the menu, a box, a dialog and a list, and how far a window is
// scaled. Apart from page.js so that node can try it as it is
// (tests/ui_web/page_rules_test.js); the site carries it in its one script.

var VedanorRules = (function () {
  'use strict';
  var KEY_ENTER = 0, KEY_ESCAPE = 1;
  // Where the Russian layout has its letters, so the underlined letters work
  // whichever layout is active.
  var RUSSIAN_KEYS = {
    KeyQ: 'й', KeyW: 'ц', KeyE: 'у', KeyR: 'к', KeyT: 'е', KeyY: 'н', KeyU: 'г', KeyI: 'ш', KeyO: 'щ',
    KeyP: 'з', BracketLeft: 'х', BracketRight: 'ъ', KeyA: 'ф', KeyS: 'ы', KeyD: 'в', KeyF: 'а', KeyG: 'п',
    KeyH: 'р', KeyJ: 'о', KeyK: 'л', KeyL: 'д', Semicolon: 'ж', Quote: 'э', KeyZ: 'я', KeyX: 'ч',
    KeyC: 'с', KeyV: 'м', KeyB: 'и', KeyN: 'т', KeyM: 'ь', Comma: 'б', Period: 'ю', Backquote: 'ё'
  };

  function plainKey(e) { return !e.altKey && !e.ctrlKey && !e.metaKey; }

  // "&Выбор": the text without the ampersand, where the underlined letter
  // stands in it (-1 for none) and that letter in lower case.
  function mnemonic(text) {
    var at = text.indexOf('&');
    var letter = at >= 0 ? text.charAt(at + 1).toLowerCase() : '';
    return { plain: at < 0 ? text : text.slice(0, at) + text.slice(at + 1), at: letter ? at : -1, letter: letter };
  }

  function letterOf(e) {
    if (e.key && e.key.length === 1 && /[а-яё]/i.test(e.key)) return e.key.toLowerCase();
    return RUSSIAN_KEYS[e.code] || (e.key && e.key.length === 1 ? e.key.toLowerCase() : '');
  }

  function lettered(letters, letter) { return letter ? letters.indexOf(letter) : -1; }

  // A key in the main window. menu: the letters of the tops and of each
  // top's entries, which top and entry have the focus (-1 for none: top -1
  // is the focus outside the menu) and which top's popup is open (-1). What
  // to do, or null when the key is not the menu's:
  //   { open: t }            open top t's popup, its first entry focused
  //   { top: t, entry: e }   focus this top (entry -1) or entry
  //   { choose: e, of: t }   choose entry e of top t
  //   { close: true }        close the popup, its top keeping the focus
  //   { leave: true }        out of the menu, back to the window
  //   { tab: true }          out of the menu, the browser moving the focus
  //                          on from the first top as Tab or Shift+Tab does,
  //                          so that Tab can leave the page
  //   {}                     the key is the menu's, and nothing changes
  function menuKey(e, menu) {
    var letter = letterOf(e);
    var tops = menu.tops.map(function (t) { return t.letter; });
    if (e.altKey && !e.ctrlKey && !e.metaKey && letter) {
      var t = lettered(tops, letter);
      return t >= 0 ? { open: t } : null;
    }
    if (e.key === 'F10' && !e.altKey && !e.ctrlKey) return menu.top >= 0 ? { leave: true } : { top: 0, entry: -1 };
    if (menu.top < 0 || !plainKey(e)) return null;
    var n = menu.tops.length, entries = menu.tops[menu.top].entries.length, step;
    switch (e.key) {
      case 'ArrowLeft': case 'ArrowRight': {
        var next = (menu.top + (e.key === 'ArrowRight' ? 1 : n - 1)) % n;
        return menu.open >= 0 ? { open: next } : { top: next, entry: -1 };
      }
      case 'ArrowDown': case 'ArrowUp':
        if (menu.entry < 0) return { open: menu.top };
        step = e.key === 'ArrowDown' ? 1 : entries - 1;
        return { top: menu.top, entry: (menu.entry + step) % entries };
      case 'Home': case 'End':
        return menu.entry < 0 ? {} : { top: menu.top, entry: e.key === 'Home' ? 0 : entries - 1 };
      case 'Enter': case ' ':
        return menu.entry >= 0 ? { choose: menu.entry, of: menu.top } : { open: menu.top };
      case 'Escape':
        return menu.open >= 0 ? { close: true } : { leave: true };
      case 'Tab':
        return { tab: true };
    }
    if (menu.open >= 0) {
      var entry = lettered(menu.tops[menu.open].entries, letter);
      return entry >= 0 ? { choose: entry, of: menu.open } : null;
    }
    var top = lettered(tops, letter);
    return top >= 0 ? { open: top } : null;
  }

  // A key while a box or dialog is up, taken before the focused element and
  // the browser see it: 'enter' and 'escape' are the box's or dialog's own,
  // 'next' and 'previous' move round within it (Tab, Shift+Tab), 'keep' is
  // the page's with nothing to do over a box (Alt with a letter, F10), so
  // that neither reaches the browser's menus or address bar. null: the
  // focused element's or the browser's.
  function modalKey(e) {
    if (e.ctrlKey || e.metaKey || e.isComposing) return null;
    if (e.altKey) return /^[a-zа-яё]$/.test(letterOf(e)) ? 'keep' : null;
    if (e.key === 'Enter') return 'enter';
    if (e.key === 'Escape') return 'escape';
    if (e.key === 'Tab') return e.shiftKey ? 'previous' : 'next';
    if (e.key === 'F10') return 'keep';
    return null;
  }

  // Where Tab (or Shift+Tab, back) goes among count stops from stop at (-1:
  // the focus on none of them): round from the last to the first and back,
  // never out of the box. -1 when there is nowhere to go.
  function tabStep(at, count, back) {
    if (count <= 0) return -1;
    if (at < 0 || at >= count) return back ? count - 1 : 0;
    return (at + (back ? count - 1 : 1)) % count;
  }

  // A key in a message box whose buttons are count, the focus on button at
  // (-1 for none): { answer: 'esc' or 'def' }, { press: button },
  // { focus: button }, or null.
  function boxKey(e, at, count) {
    if (!plainKey(e)) return null;
    if (e.key === 'Escape') return { answer: 'esc' };
    if (e.key === 'Enter') return at >= 0 && at < count ? { press: at } : { answer: 'def' };
    if ((e.key === 'ArrowRight' || e.key === 'ArrowLeft') && count > 1)
      return { focus: (Math.max(at, 0) + (e.key === 'ArrowRight' ? 1 : count - 1)) % count };
    return null;
  }

  // A typed character moves to the next row that starts with it, from the
  // end round to the top, as the platform's list boxes do: the same letter
  // again goes on to the next such row. The row, or -1 for none.
  function typedRow(texts, at, typed) {
    var wanted = typed.toLowerCase();
    for (var i = 1; i <= texts.length; i++) {
      var row = (Math.max(at, -1) + i) % texts.length;
      if (texts[row].charAt(0).toLowerCase() === wanted) return row;
    }
    return -1;
  }

  // A key in a list of these rows, the selection at at (-1 for none), a page
  // being pageRows: the row to select, or -1 when the key is not the list's
  // or selects nothing.
  function listKey(e, texts, at, pageRows) {
    var n = texts.length;
    if (!plainKey(e) || !n) return -1;
    if (/^\S$/u.test(e.key)) return typedRow(texts, at, e.key);
    var to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: n - 1, PageDown: at + pageRows,
               PageUp: at - pageRows }[e.key];
    if (to === undefined) return -1;
    return Math.max(0, Math.min(n - 1, at < 0 && e.key === 'ArrowDown' ? 0 : to));
  }

  // The main window is never wider than the room the page has, and never enlarged.
  function windowScale(room, width) { return Math.min(1, room / width); }

  // A screen narrower than the main window (a phone): the window is scaled
  // down, but boxes and dialogs are laid out for the room instead, their
  // text never under READABLE CSS px, their targets never under TARGET.
  var READABLE = 16, TARGET = 24;
  function narrowScreen(scale) { return scale < 1; }
  function textSize(px, narrow) { return narrow ? Math.max(px, READABLE) : px; }

  // What the page keeps free round a box or dialog in the viewport, each side.
  var MARGIN = 4;

  // Whether something of this width fits across the viewport with MARGIN px
  // free each side: a box that does keeps its own lines, a dialog its layout.
  function fitsAcross(width, viewWidth) { return width <= viewWidth - 2 * MARGIN; }

  // What the page alone knows of a modal's place, in the viewport's CSS px:
  // how far it is scaled (at most as the main window, and smaller still where
  // the viewport is too small for it with MARGIN px free all round; on a
  // narrow screen never, laid out for the room instead), its size so scaled,
  // and where it asks to go: its place in the main window's client area,
  // scaled with the window, or null to be centred. Centring and keeping it
  // inside are the layer's (the program's VedanorPlaceModal). natural: its
  // own size; view: the viewport's; area: the client area on the page; at:
  // the place in the main window's pixels, or null.
  function modalFrame(natural, scale, view, area, at, narrow) {
    var room = 2 * MARGIN;
    var zoom = narrow ? 1 : Math.min(scale, (view.width - room) / natural.width, (view.height - room) / natural.height);
    return { zoom: zoom, width: Math.round(natural.width * zoom), height: Math.round(natural.height * zoom),
             at: at ? { x: Math.round(area.left + at.x * scale), y: Math.round(area.top + at.y * scale) } : null };
  }

  return { KEY_ENTER: KEY_ENTER, KEY_ESCAPE: KEY_ESCAPE, mnemonic: mnemonic, letterOf: letterOf, menuKey: menuKey,
           modalKey: modalKey, tabStep: tabStep, boxKey: boxKey, typedRow: typedRow, listKey: listKey, windowScale: windowScale,
           READABLE: READABLE, TARGET: TARGET, narrowScreen: narrowScreen, textSize: textSize, MARGIN: MARGIN,
           fitsAcross: fitsAcross, modalFrame: modalFrame };
})();

if (typeof module === 'object' && module.exports) module.exports = VedanorRules;
