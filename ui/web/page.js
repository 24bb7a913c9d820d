// The page side of the screen: the main window, its menu, the boxes and the
// dialogs as HTML elements, built from what the program describes (JSON) and
// answering its waits. The program decides; this only shows and carries keys.

var VedanorPage = { event: { id: 0, focus: -1 } };

// A function in parentheses, called at once: the browser compiles it as it
// first reads it, even with the page's script minified, instead of looking it
// over and then compiling it again.
(function (page, rules) {
  'use strict';  // here, not for the whole file: the site carries this script with the program's runtime
  var stage, win, menubar, client, canvas, paintList = null, icons = {}, mainInfo = null;
  var scale = 1, narrow = false;
  var waiter = null;          // the message loop's wait for a command
  var enabled = true;
  var dialogs = [];           // open dialogs and boxes, the top one last
  var ended = false;
  var uid = 0;

  var UI_FACES = 'Arial, "Liberation Sans", "DejaVu Sans", sans-serif';
  var EV_COMMAND = 1, EV_CLOSE = 2, EV_PRESS = 3, EV_KEY = 4, EV_EDIT = 5, EV_CLOSEBOX = 6;

  function el(tag, attrs, parent) {
    var e = document.createElement(tag);
    for (var k in attrs) {
      if (k === 'text') e.textContent = attrs[k];
      else if (k === 'cls') e.className = attrs[k];
      else e.setAttribute(k, attrs[k]);
    }
    if (parent) parent.appendChild(e);
    return e;
  }

  function newId(prefix) { uid += 1; return prefix + uid; }

  // "&Выбор" shown with its letter underlined.
  function mnemonic(text, into) {
    var m = rules.mnemonic(text);
    if (m.at < 0) into.textContent = m.plain;
    else {
      into.appendChild(document.createTextNode(text.slice(0, m.at)));
      el('u', { text: text.charAt(m.at + 1) }, into);
      into.appendChild(document.createTextNode(text.slice(m.at + 2)));
    }
    return m;
  }

  // Scale ------------------------------------------------------------------

  function fitScale() {
    if (!mainInfo) return;
    var room = Math.min(window.innerWidth, document.documentElement.clientWidth || window.innerWidth);
    scale = rules.windowScale(room, mainInfo.w);
    narrow = rules.narrowScreen(scale);
    win.style.zoom = scale;
    win.style.setProperty('--unzoom', 1 / scale);
    // On a phone the caption's and the menu's targets grow to TARGET px as
    // seen, and the window with them: the client area keeps its size.
    var root = document.documentElement, bar = win.querySelector('.titlebar');
    root.classList.remove('narrow');
    var bars = bar.offsetHeight + menubar.offsetHeight;
    root.classList.toggle('narrow', narrow);
    win.style.setProperty('--target', rules.TARGET / scale + 'px');
    win.style.height = mainInfo.h + bar.offsetHeight + menubar.offsetHeight - bars + 'px';
    // Nothing to draw before the program's first paint, which follows in the
    // same task: the canvas is sized and drawn once.
    if (paintList) drawCanvas();
    for (var i = 0; i < dialogs.length; i++) dialogs[i].place();
  }

  // Main window ------------------------------------------------------------

  page.createMain = function (json) {
    mainInfo = JSON.parse(json);
    stage = document.getElementById('stage');
    stage.textContent = '';
    win = el('section', { cls: 'window', 'aria-labelledby': 'title' }, stage);
    win.style.width = mainInfo.w + 'px';
    win.style.height = mainInfo.h + 'px';
    var bar = el('div', { cls: 'titlebar' }, win);
    // The title bar shows the picture itself: a canvas less to draw before the first picture.
    var iconBox = icons[mainInfo.icon] || document.createElement('canvas');
    iconBox.className = 'titleicon';
    iconBox.setAttribute('aria-hidden', 'true');
    bar.appendChild(iconBox);
    el('span', { id: 'title', cls: 'title', text: mainInfo.title }, bar);
    if (mainInfo.minimize) {
      var min = el('button', { cls: 'tb minimize', 'aria-label': 'Свернуть', tabindex: '-1' }, bar);
      min.addEventListener('click', minimize);
    }
    if (mainInfo.sysmenu) {
      var close = el('button', { cls: 'tb close', 'aria-label': 'Закрыть', tabindex: '-1' }, bar);
      close.addEventListener('click', function () { send(EV_CLOSE, 0); });
    }
    buildMenu(mainInfo.menu);
    client = el('div', { cls: 'client' }, win);
    // In the tab order after the menu bar, as the desktop's client area takes the focus.
    canvas = el('canvas', { role: 'img', 'aria-label': 'Веданор', tabindex: '0' }, client);
    document.title = mainInfo.title.trim();
    document.addEventListener('keydown', modalKeys, true);
    document.addEventListener('keydown', mainKey, true);
    // Browse mode, a click outside or the window's own focus coming back: the focus goes to the open box.
    document.addEventListener('focusout', function (e) { if (dialogs.length && !e.relatedTarget) setTimeout(keepFocusIn, 0); }, true);
    document.addEventListener('focusin', keepFocusIn, true);
    window.addEventListener('focus', keepFocusIn);
    document.addEventListener('keyup', altUp, true);
    // Ctrl+C over a box: Firefox sends the copy to the body when nothing is selected, Chromium to the focus.
    document.addEventListener('copy', function (e) {
      var top = dialogs[dialogs.length - 1];
      if (top && top.copy) top.copy(e);
    });
    document.addEventListener('pointerdown', function (e) {
      if (openPopup && !menubar.contains(e.target)) closeMenus(false);
    }, true);
    window.addEventListener('resize', fitScale);
    fitScale();
    canvas.focus({ preventScroll: true });
  };

  function minimize() {
    closeMenus(false);
    win.hidden = true;
    var tile = el('button', { cls: 'tile', 'aria-label': mainInfo.title.trim() }, stage);
    var picture = el('canvas', { width: 32, height: 32, 'aria-hidden': 'true' }, tile);
    drawIconInto(picture, mainInfo.icon);
    el('span', { text: mainInfo.title.trim(), 'aria-hidden': 'true' }, tile);
    tile.addEventListener('click', function () {
      tile.remove();
      win.hidden = false;
      canvas.focus({ preventScroll: true });
    });
    tile.focus();
  }

  // Menu -------------------------------------------------------------------

  var tops = [];          // { item, popup, entries: [{ item, id, letter }], letter }
  var openPopup = null;   // the top whose popup is open

  function buildMenu(menu) {
    menubar = el('div', { role: 'menubar', cls: 'menubar', 'aria-label': 'Меню' }, win);
    for (var p = 0; p < menu.length; p++) {
      var holder = el('div', { role: 'none', cls: 'top' }, menubar);
      var item = el('div', { role: 'menuitem', tabindex: p === 0 ? '0' : '-1', 'aria-haspopup': 'menu',
                             'aria-expanded': 'false', cls: 'topitem' }, holder);
      var m = mnemonic(menu[p].text, item);
      if (m.letter) item.setAttribute('aria-keyshortcuts', 'Alt+' + m.letter.toUpperCase());
      var popup = el('div', { role: 'menu', cls: 'popup', 'aria-label': m.plain }, holder);
      popup.hidden = true;
      var top = { item: item, popup: popup, entries: [], letter: m.letter };
      for (var i = 0; i < menu[p].items.length; i++) {
        var def = menu[p].items[i];
        if (def.text === undefined) { el('div', { role: 'separator', cls: 'separator' }, popup); continue; }
        var entry = el('div', { role: 'menuitem', tabindex: '-1', cls: 'entry' }, popup);
        var em = mnemonic(def.text, entry);
        if (em.letter) entry.setAttribute('aria-keyshortcuts', em.letter.toUpperCase());
        top.entries.push({ item: entry, id: def.id, letter: em.letter });
        entry.addEventListener('click', choose.bind(null, def.id));
        entry.addEventListener('pointerenter', function () { this.focus(); });
      }
      item.addEventListener('click', toggle.bind(null, top));
      item.addEventListener('pointerenter', function (t) { if (openPopup && openPopup !== t) open(t, false); }.bind(null, top));
      tops.push(top);
    }
  }

  function toggle(top) {
    if (!enabled) return;
    if (openPopup === top) closeMenus(true);
    else open(top, true);
  }

  function open(top, focusFirst) {
    if (!enabled) return;
    closeMenus(false);
    openPopup = top;
    top.popup.hidden = false;
    top.item.setAttribute('aria-expanded', 'true');
    top.item.classList.add('active');
    if (focusFirst && top.entries.length) top.entries[0].item.focus();
    else top.item.focus();
  }

  function closeMenus(focusTop) {
    var was = openPopup;
    for (var i = 0; i < tops.length; i++) {
      tops[i].popup.hidden = true;
      tops[i].item.setAttribute('aria-expanded', 'false');
      tops[i].item.classList.remove('active');
    }
    openPopup = null;
    if (focusTop && was) was.item.focus();
  }

  function leaveMenu() {
    closeMenus(false);
    if (canvas) canvas.focus({ preventScroll: true });
  }

  function choose(id) {
    leaveMenu();
    send(EV_COMMAND, id);
  }

  // A choice reaches the program only while it waits for one: while a
  // command runs (a box or dialog up), nothing else starts.
  function send(kind, id) {
    if (!waiter || !enabled || ended) return;
    var resolve = waiter;
    waiter = null;
    page.event = { id: id, focus: -1 };
    resolve(kind);
  }

  page.nextEvent = function () {
    return new Promise(function (resolve) { waiter = resolve; });
  };

  var altAlone = false;

  function altUp(e) {
    // Alt alone is the page's: over a box it does nothing, never the browser's menu bar.
    if (e.key === 'Alt' && altAlone && dialogs.length) e.preventDefault();
    if (e.key === 'Alt' && altAlone && !dialogs.length && enabled) {
      altAlone = false;
      e.preventDefault();
      if (document.activeElement && menubar.contains(document.activeElement)) leaveMenu();
      else tops[0].item.focus();
    }
  }

  function mainKey(e) {
    altAlone = e.key === 'Alt' && !e.ctrlKey && !e.shiftKey && !e.metaKey;
    if (dialogs.length || ended || !win || win.hidden) return;
    var menu = { tops: [], top: -1, entry: -1, open: tops.indexOf(openPopup) };
    for (var i = 0; i < tops.length; i++) {
      menu.tops.push({ letter: tops[i].letter, entries: tops[i].entries.map(function (x) { return x.letter; }) });
      if (tops[i].item === document.activeElement) menu.top = i;
      for (var j = 0; j < tops[i].entries.length; j++)
        if (tops[i].entries[j].item === document.activeElement) { menu.top = i; menu.entry = j; }
    }
    var act = rules.menuKey(e, menu);
    if (!act) return;
    if (act.tab) {
      closeMenus(false);
      tops[0].item.focus();
      return;
    }
    e.preventDefault();
    if (act.choose !== undefined) choose(tops[act.of].entries[act.choose].id);
    else if (act.open !== undefined) open(tops[act.open], true);
    else if (act.close) closeMenus(true);
    else if (act.leave) leaveMenu();
    else if (act.entry >= 0) tops[act.top].entries[act.entry].item.focus();
    else if (act.top !== undefined) tops[act.top].item.focus();
  }

  page.enable = function (on) {
    enabled = on;
    if (!on) closeMenus(false);
    if (menubar) {
      var items = menubar.querySelectorAll('[role=menuitem]');
      for (var i = 0; i < items.length; i++) {
        if (on) items[i].removeAttribute('aria-disabled'); else items[i].setAttribute('aria-disabled', 'true');
      }
    }
  };

  // Painting ---------------------------------------------------------------

  page.icon = function (id, rgba, width, height) {
    var picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    picture.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
    icons[id] = picture;
  };

  function drawIconInto(target, id) {
    var picture = icons[id];
    if (!picture) return;
    var c = target.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.drawImage(picture, 0, 0, target.width, target.height);
  }

  // A face the platform named, as the faces a browser is likely to have, and
  // the cell (ascent and descent) the faces of each stack share, in ems.
  var STACKS = {
    courier: { faces: '"Courier New", Courier, "Nimbus Mono PS", "Liberation Mono", Cousine, monospace', cell: 1.1328 },
    'times new roman': { faces: '"Times New Roman", Tinos, "Liberation Serif", serif', cell: 1.1074 },
    arial: { faces: 'Arial, "Liberation Sans", Arimo, sans-serif', cell: 1.1172 }
  };

  function faceStack(face, family) {
    var known = STACKS[face.toLowerCase()];
    if (known) return known;
    var generic = family === 0x10 ? 'serif' : family === 0x30 ? 'monospace' : 'sans-serif';
    return { faces: '"' + face.replace(/"/g, '') + '", ' + generic, cell: 0 };
  }

  function fontAt(c, style, size, stack, text) {
    size = Math.round(size * 100) / 100;
    c.font = style + size + 'px ' + stack.faces;
    var m = c.measureText(text);
    return { width: m.width, ascent: m.fontBoundingBoxAscent, cell: m.fontBoundingBoxAscent + m.fontBoundingBoxDescent };
  }

  var cells = {};
  // A positive height is the cell, ascent and descent together, as the
  // platform took it. For a face of a known stack the size is the platform's
  // own (the height over the face's cell), set up once and only checked; any
  // other face's cell is measured large, where the browser's rounding of
  // ascent and descent to whole pixels matters least.
  function setFont(op, c) {
    var style = (op.italic ? 'italic ' : '') + (op.weight >= 600 ? 'bold ' : '');
    var stack = faceStack(op.face, op.family);
    var height = Math.abs(op.h) || 16;
    if (op.h <= 0) return fontAt(c, style, height, stack, op.s);
    var f = stack.cell ? fontAt(c, style, height / stack.cell, stack, op.s) : null;
    if (!f || Math.round(f.cell) !== height) {
      var key = style + stack.faces;
      if (!cells[key]) cells[key] = fontAt(c, style, 100, stack, 'Веданор').cell / 100;
      f = fontAt(c, style, height / cells[key], stack, op.s);
    }
    f.cell = height;
    return f;
  }

  page.paint = function (json) {
    paintList = JSON.parse(json);
    drawCanvas();
  };

  function drawCanvas() {
    if (!canvas) return;
    var w = client.clientWidth, h = client.clientHeight;
    var k = (window.devicePixelRatio || 1) * scale;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.width = Math.round(w * k);
    canvas.height = Math.round(h * k);
    var c = canvas.getContext('2d', { alpha: false });  // filled white first: opaque, so never blended
    c.setTransform(k, 0, 0, k, 0, 0);
    c.fillStyle = '#ffffff';
    c.fillRect(0, 0, w, h);
    for (var i = 0; i < paintList.length; i++) {
      var op = paintList[i];
      if (op.t === 'text') {
        var f = setFont(op, c);
        c.fillStyle = op.back;
        c.fillRect(op.x, op.y, f.width, f.cell);
        c.fillStyle = op.color;
        c.textBaseline = 'alphabetic';
        c.fillText(op.s, op.x, op.y + f.ascent);
      } else if (op.t === 'icon' && icons[op.id]) {
        c.imageSmoothingEnabled = false;
        c.drawImage(icons[op.id], op.x, op.y);
      }
    }
    canvas.setAttribute('data-painted', String((+canvas.getAttribute('data-painted') || 0) + 1));
    if (page.onPaint) page.onPaint();
  }

  // Fonts of dialogs ---------------------------------------------------------

  // On a phone at least READABLE px: the program lays the dialog out in
  // that font, as it measures it.
  function dialogFont(font) {
    var px = rules.textSize(font.face ? font.pt * 4 / 3 : 13, narrow).toFixed(2) + 'px ';
    return px + (font.face ? '"' + font.face + '", ' : '') + UI_FACES;
  }

  var measurer = null;
  // The 52 letters' width and the height, packed into one number.
  page.measure = function (json) {
    if (!measurer) measurer = document.createElement('canvas').getContext('2d');
    measurer.font = dialogFont(JSON.parse(json));
    var m = measurer.measureText('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz');
    var height = Math.round(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
    return (Math.round(m.width) << 12) | Math.min(height, 0xFFF);
  };

  // Modal windows ----------------------------------------------------------

  // A modal of the page: a <dialog> with a caption bar, placed over the main
  // window's client area, scaled with it and never wider than the screen.
  // It ends only by the program's rules: the page takes its keys before the
  // dialog and the browser do, and keeps the focus in it. answer(what) is
  // its 'enter', 'escape' and 'closebox'.
  var SETTLE_MS = 300;

  // Where a modal goes in the viewport is the layer's rule, centred or at its
  // place and kept inside (ui::KeepInside): the program hands the page its
  // call as it starts, and the page asks it again on every resize, the
  // program waiting under the modal or not. Its answer: left << 16 | top.
  var placeModal = null;
  page.placeBy = function (place) { placeModal = place; };

  function Modal(role, caption, answer) {
    var self = this;
    this.returnFocus = document.activeElement;
    this.answer = answer;
    // An alert is heard once, as it takes the focus: Chromium tells Orca of a
    // new alert as inserted twice more, and Orca reads it whole each time
    // unless what holds it is a live region that is off. A modal <dialog>
    // leaves all that holds it inert, out of a reader's reach: an alert is a
    // <dialog> shown in place, over the rest that it makes inert itself, in
    // the top modal if one is open (all else is inert then).
    var under = null;
    for (var i = dialogs.length - 1; i >= 0 && !under; i--) if (!dialogs[i].layer) under = dialogs[i];
    this.layer = null;
    if (role === 'alertdialog') {
      this.layer = el('div', { cls: 'alertlayer', role: 'group', 'aria-live': 'off' }, under ? under.dialog : document.body);
      el('div', { cls: 'backdrop', 'aria-hidden': 'true' }, this.layer)
        .addEventListener('pointerdown', function (e) { e.preventDefault(); });
    }
    // Focusable itself, so that a screen reader's caret in its text keeps the focus inside.
    this.dialog = el('dialog', { cls: 'modal', role: role, 'aria-modal': 'true', tabindex: '-1' },
                     this.layer || document.body);
    if (this.layer) this.dialog.setAttribute('closedby', 'closerequest');
    // A press on the backdrop leaves the focus where it is. Taken as the
    // pointer's, never a mouse button's: Chromium calls whatever such a
    // listener holds "clickable", and Orca then says so of every box.
    this.dialog.addEventListener('pointerdown', function (e) { if (e.target === self.dialog) e.preventDefault(); });
    this.frame = el('div', { cls: 'frame' }, this.dialog);
    var bar = el('div', { cls: 'titlebar' }, this.frame);
    var captionId = newId('caption');
    var title = el('span', { id: captionId, cls: 'title', text: caption }, bar);
    this.dialog.setAttribute('aria-labelledby', captionId);
    // Orca says an alert's role and name before all its text, where the
    // caption would come again; of a dialog it says the text, caption first.
    if (this.layer) title.setAttribute('aria-hidden', 'true');
    this.body = el('div', { cls: 'body' }, this.frame);
    // Shown in the caption bar, but last in reading order: a reader hears the
    // caption, the text and the buttons first, and the close box as the last button.
    var close = this.closeBox = el('button', { cls: 'tb close', 'aria-label': 'Закрыть', tabindex: '-1' }, this.frame);
    close.addEventListener('click', function () { answer('closebox'); });
    // A close request that got past the keys (a second Escape without a key
    // between, as Chromium allows once per activation; a phone's Back) is
    // the box's Escape, never a silent close while the program waits.
    this.dialog.addEventListener('cancel', function (e) {
      e.preventDefault();
      if (dialogs.indexOf(self) >= 0) answer('escape');
    });
    this.dialog.addEventListener('close', function () {
      if (dialogs.indexOf(self) < 0 || !self.dialog.isConnected) return;
      self.open();
      self.place();
      self.refocus();
      answer('escape');
    });
    this.dialog.addEventListener('focusin', function (e) { self.lastFocus = e.target; });
    this.at = null;
    this.preferred = null;   // the element the focus goes to first, else the dialog itself
    this.shown = false;
    dialogs.push(this);
  }

  // Shown once it is filled. The dialog itself takes the focus first, and
  // the control it wants a moment later: Orca announces a dialog that gets
  // the focus whatever had it before, but a control only when what had the
  // focus is still there (the menu or the box before is gone by then), and
  // it drops a focus that a newer one follows before it has read it.
  Modal.prototype.show = function () {
    // Laid out for the screen before it opens and takes the focus.
    if (this.layout) {
      this.dialog.classList.add('measured');
      this.layout({ width: window.innerWidth, height: window.innerHeight });
      this.dialog.classList.remove('measured');
    }
    var self = this, to = this.preferred;
    // Nothing inside to focus as it opens: the dialog takes the focus itself.
    this.body.inert = true;
    this.closeBox.disabled = true;
    this.open();
    this.closeBox.disabled = false;
    this.body.inert = false;
    this.shown = true;
    this.place();
    if (document.activeElement !== this.dialog) this.dialog.focus({ preventScroll: true });
    if (!to) return;
    // A key before then finds the focus where it belongs.
    this.settle = function () {
      self.settle = null;
      if (document.activeElement === self.dialog && dialogs.indexOf(self) >= 0) to.focus({ preventScroll: true });
    };
    setTimeout(function () { if (self.settle) self.settle(); }, SETTLE_MS);
  };

  Modal.prototype.open = function () {
    if (!this.layer) return this.dialog.showModal();
    var layer = this.layer;
    if (!this.inerted) {
      this.inerted = Array.prototype.filter.call(layer.parentNode.children, function (e) {
        return e !== layer && !e.inert;
      });
      this.inerted.forEach(function (e) { e.inert = true; });
    }
    this.dialog.show();
  };

  Modal.prototype.place = function () {
    var view = { width: window.innerWidth, height: window.innerHeight };
    // A box or dialog laid out for a phone's room, or again in its own lines and places.
    if (this.layout) this.layout(view);
    // The frame's own size in its CSS pixels, which its zoom leaves alone.
    var natural = { width: this.frame.offsetWidth, height: this.frame.offsetHeight };
    var to = rules.modalFrame(natural, scale, view, client.getBoundingClientRect(), this.at, narrow);
    this.frame.style.zoom = to.zoom;
    this.frame.style.setProperty('--unzoom', 1 / to.zoom);
    var at = to.at || { x: 0, y: 0 };
    var place = placeModal(to.at ? 1 : 0, at.x, at.y, to.width, to.height, view.width, view.height, rules.MARGIN);
    this.dialog.style.left = (place >> 16) + 'px';
    this.dialog.style.top = (place << 16 >> 16) + 'px';
  };

  // Its width in its own lines and places, however narrow the screen holds it.
  Modal.prototype.naturalWidth = function () {
    this.frame.classList.add('natural');
    var width = this.frame.offsetWidth;
    this.frame.classList.remove('natural');
    return width;
  };

  // Where Tab goes: the controls that take it, in their order.
  Modal.prototype.stops = function () {
    return Array.prototype.filter.call(this.body.querySelectorAll('button, input, [tabindex]'), function (e) {
      return e.tabIndex >= 0 && !e.disabled && !e.hidden && e.getClientRects().length > 0;
    });
  };

  Modal.prototype.step = function (back) {
    var stops = this.stops();
    var to = rules.tabStep(stops.indexOf(document.activeElement), stops.length, back);
    if (to >= 0) stops[to].focus({ preventScroll: true });
  };

  Modal.prototype.refocus = function () {
    var to = this.lastFocus;
    if (!to || !to.isConnected || !this.dialog.contains(to) || to.hidden) to = this.preferred || this.dialog;
    to.focus({ preventScroll: true });
  };

  Modal.prototype.close = function () {
    var i = dialogs.indexOf(this);
    if (i >= 0) dialogs.splice(i, 1);
    if (this.dialog.open) this.dialog.close();
    (this.layer || this.dialog).remove();
    (this.inerted || []).forEach(function (e) { e.inert = false; });
    var back = this.returnFocus;
    if (back && back.isConnected && typeof back.focus === 'function') back.focus({ preventScroll: true });
    else if (canvas) canvas.focus({ preventScroll: true });
  };

  function keepFocusIn() {
    var top = dialogs[dialogs.length - 1];
    if (top && top.shown && !top.dialog.contains(document.activeElement)) top.refocus();
  }

  // Over a box or dialog its keys are its own wherever the focus was, and
  // never the browser's; the others are left to the focused element.
  function modalKeys(e) {
    var top = dialogs[dialogs.length - 1];
    if (!top || ended) return;
    if (top.settle) top.settle();
    var what = rules.modalKey(e);
    if (!what) return;
    e.preventDefault();
    if (!top.shown) return;
    if (!top.dialog.contains(document.activeElement)) top.refocus();
    if (what === 'next' || what === 'previous') top.step(what === 'previous');
    else if (what !== 'keep') top.answer(what);
  }

  // Message boxes ------------------------------------------------------------

  var ICONS = {
    hand: '<circle cx="16" cy="16" r="14" fill="#d00"/><path d="M10 10l12 12M22 10L10 22" stroke="#fff" stroke-width="3.5"/>',
    question: '<circle cx="16" cy="16" r="14" fill="#1a5fb4"/><text x="16" y="23" font-size="20" font-weight="bold" text-anchor="middle" fill="#fff" font-family="Arial,sans-serif">?</text>',
    exclamation: '<path d="M16 2L31 29H1z" fill="#f5c211" stroke="#000" stroke-width="1"/><path d="M16 10v11" stroke="#000" stroke-width="3.5"/><circle cx="16" cy="25" r="2" fill="#000"/>',
    information: '<circle cx="16" cy="16" r="14" fill="#1a5fb4"/><circle cx="16" cy="9" r="2.3" fill="#fff"/><path d="M16 14v11" stroke="#fff" stroke-width="4"/>'
  };

  page.messageBox = function (json) {
    var box = JSON.parse(json);
    return new Promise(function (resolve) {
      var modal, made = [];
      var finish = function (answer) {
        if (!modal.dialog.isConnected) return;
        modal.close();
        resolve(answer);
      };
      modal = new Modal(box.alert ? 'alertdialog' : 'dialog', box.caption, function (what) {
        if (what === 'closebox') return finish(0);
        var act = rules.boxKey({ key: what === 'enter' ? 'Enter' : 'Escape' }, made.indexOf(document.activeElement),
                               made.length);
        finish(act.press !== undefined ? box.buttons[act.press].answer : box[act.answer]);
      });
      modal.finish = finish;
      modal.dialog.classList.add('box');
      var row = el('div', { cls: 'boxrow' }, modal.body);
      if (ICONS[box.icon]) {
        var icon = el('span', { cls: 'boxicon', 'aria-hidden': 'true' }, row);
        icon.innerHTML = '<svg viewBox="0 0 32 32" width="32" height="32">' + ICONS[box.icon] + '</svg>';
      }
      // The text as drawn, and apart from it what a reader hears of it: as
      // the box's own text, not also as its description, which Orca says again.
      var lines = box.text.replace(/\r\n/g, '\n');
      var shown = el('div', { cls: 'boxtext' + (box.flow ? '' : ' picture'), 'aria-hidden': 'true', text: lines }, row);
      el('div', { cls: 'unseen', text: box.reader.replace(/\r\n/g, '\n') }, row);
      var buttons = el('div', { cls: 'boxbuttons' }, modal.body);
      var first = null;
      box.buttons.forEach(function (b) {
        var button = el('button', { cls: 'push', text: b.label }, buttons);
        button.addEventListener('click', function () { finish(b.answer); });
        made.push(button);
        if (b.answer === box.def) first = button;
      });
      // Ctrl+C copies the whole box as the desktop's do; a selection made in it is copied as it is.
      modal.copy = function (e) {
        var selected = String(window.getSelection());
        if (selected || !e.clipboardData) return;
        e.clipboardData.setData('text/plain', box.copy);
        e.preventDefault();
      };
      // The arrows between the buttons; Enter and Esc come as the modal's own answers.
      modal.dialog.addEventListener('keydown', function (e) {
        var act = dialogs[dialogs.length - 1] === modal && !e.defaultPrevented &&
                  rules.boxKey(e, made.indexOf(document.activeElement), made.length);
        if (!act || act.focus === undefined) return;
        e.preventDefault();
        made[act.focus].focus();
      });
      // Its own lines where they fit across the screen, as on the desktop;
      // on a phone too narrow for them its prose flows, each paragraph
      // ending a line only where the layer's rule lets it. A picture keeps
      // its rows and scrolls sideways.
      var flowing = false;
      modal.layout = function (view) {
        if (!box.flow) return;
        if (flowing) {
          shown.classList.remove('flowing');
          shown.textContent = lines;
          flowing = false;
        }
        if (!narrow || rules.fitsAcross(modal.naturalWidth(), view.width)) return;
        shown.textContent = '';
        box.flow.forEach(function (pieces) {
          var paragraph = el('p', {}, shown);
          // A line ends only where the layer says: not at a hyphen inside a piece («кое-какие»).
          pieces.forEach(function (piece, i) {
            if (i) el('wbr', {}, paragraph);
            el('span', { cls: 'piece', text: piece }, paragraph);
          });
        });
        shown.classList.add('flowing');
        flowing = true;
      };
      modal.preferred = first || made[0];
      modal.show();
    });
  };

  // Dialogs ------------------------------------------------------------------

  var current = null;   // the dialog the program runs, with its queue of events

  // Its controls go by their index among the template's items.
  page.openDialog = function (json) {
    var d = JSON.parse(json);
    var queue = [], wake = null, elements = [];
    // Each event says where the focus was as it came: the program answers a key by it.
    var push = function (kind, id) {
      queue.push({ kind: kind, id: id, focus: elements.indexOf(document.activeElement) });
      if (wake) { var w = wake; wake = null; w(); }
    };
    var modal = new Modal('dialog', d.caption, function (what) {
      if (what === 'closebox') push(EV_CLOSEBOX, 0);
      else push(EV_KEY, what === 'enter' ? rules.KEY_ENTER : rules.KEY_ESCAPE);
    });
    modal.at = { x: d.x, y: d.y };
    var area = el('div', { cls: 'area' }, modal.body);
    area.style.width = d.w + 'px';
    area.style.height = d.h + 'px';
    area.style.font = dialogFont(d.font);
    d.items.forEach(function (item, index) {
      var e;
      if (item.cls === 'button') {
        e = el('button', { cls: 'push', text: item.text }, area);
        e.addEventListener('click', function () { push(EV_PRESS, item.id); });
      } else if (item.cls === 'edit') {
        e = el('input', { type: 'text', cls: 'edit' + (item.border ? ' border' : ''), autocomplete: 'off',
                          spellcheck: 'false', autocapitalize: 'off' }, area);
        e.addEventListener('beforeinput', function (ev) { if (takePaste(e, ev)) push(EV_EDIT, index); });
        e.addEventListener('input', function () { push(EV_EDIT, index); });
      } else if (item.cls === 'list') {
        e = el('div', { role: 'listbox', tabindex: '0', cls: 'list' + (item.border ? ' border' : '') }, area);
        e.style.overflowY = item.vscroll ? 'auto' : 'hidden';
        listKeys(e);
      } else if (item.cls === 'frame') {
        e = el('div', { cls: 'blackframe', 'aria-hidden': 'true' }, area);
      } else {
        e = el('div', { cls: 'static', id: newId('static'), text: item.text }, area);
        e.style.textAlign = item.align;
      }
      if (!item.tab && e.tabIndex >= 0) e.tabIndex = -1;
      e.style.left = item.x + 'px';
      e.style.top = item.y + 'px';
      e.style.width = item.w + 'px';
      e.style.height = item.h + 'px';
      if (!item.visible) e.hidden = true;
      elements.push(e);
    });
    // A text that names a field is heard as its name, not again among the
    // dialog's texts, where Orca runs a field's value into the next («ИвановФ:»).
    var names = [];
    d.items.forEach(function (item, index) {
      if (item.label >= 0) {
        elements[index].setAttribute('aria-labelledby', elements[item.label].id);
        elements[item.label].setAttribute('aria-hidden', 'true');
        names.push(item.label);
      }
    });
    // Where its places do not fit across a phone, one column in the tab
    // order: each text above the control it names, the buttons at the
    // bottom, word-wrapped text flowing. Its places wherever they fit.
    var buttonRow = null, column = false;
    var places = function (on) {
      column = on;
      modal.frame.classList.toggle('column', on);
      area.classList.toggle('column', on);
      area.style.width = on ? '' : d.w + 'px';
      area.style.height = on ? '' : d.h + 'px';
      d.items.forEach(function (item, index) {
        var e = elements[index];
        e.style.left = on ? '' : item.x + 'px';
        e.style.top = on ? '' : item.y + 'px';
        e.style.width = on ? '' : item.w + 'px';
        e.style.height = on && item.cls !== 'list' ? '' : item.h + 'px';
      });
      if (!on) {
        elements.forEach(function (e) { area.appendChild(e); });
        if (buttonRow) buttonRow.remove();
        return;
      }
      d.items.forEach(function (item, index) {
        if (names.indexOf(index) >= 0) return;  // it goes with the control it names
        if (item.label >= 0) area.appendChild(elements[item.label]);
        if (item.cls !== 'button') return area.appendChild(elements[index]);
        if (!buttonRow) buttonRow = el('div', { cls: 'columnbuttons' });
        buttonRow.appendChild(elements[index]);
      });
      if (buttonRow) area.appendChild(buttonRow);
    };
    // Its controls move only when the layout changes: a focused one moved would lose the focus.
    modal.layout = function (view) {
      var wanted = narrow && !rules.fitsAcross(d.w + modal.naturalWidth() - area.offsetWidth, view.width);
      if (wanted !== column) places(wanted);
      modal.frame.style.width = column ? view.width - 2 * rules.MARGIN + 'px' : '';
    };
    var state = current = {
      modal: modal, controls: elements, focus: null, shown: false,
      next: function () {
        return new Promise(function (resolve) {
          var give = function () { var ev = queue.shift(); page.event = ev; resolve(ev.kind); };
          if (queue.length) give(); else wake = give;
        });
      },
      end: function () { queue.length = 0; push(0, 0); }
    };
    // Placed and focused once the program has filled the controls, before
    // the frame that shows it: one layout for all of it.
    Promise.resolve().then(function () {
      modal.preferred = state.focus;
      modal.show();
      state.shown = true;
      elements.forEach(function (e) { if (e.getAttribute('role') === 'listbox') reveal(e); });
    });
  };

  page.dialogEvent = function () { return current ? current.next() : Promise.resolve(0); };

  page.closeDialog = function () {
    if (!current) return;
    current.modal.close();
    current = null;
  };

  page.focus = function (index) {
    var e = current && current.controls[index];
    if (!e) return;
    current.focus = e;
    if (current.shown) e.focus({ preventScroll: true });
  };

  function control(index, tag) {
    var e = current && current.controls[index];
    return e && (tag === 'INPUT' ? e.tagName === tag : e.getAttribute('role') === tag) ? e : null;
  }

  // A paste goes to the program as it came rather than into the field first:
  // the program reads only as much of it as the field may keep.
  function takePaste(e, ev) {
    if (!ev.cancelable || e.pending || !/^insertFrom(Paste|Drop|Yank)$|^insertReplacementText$/.test(ev.inputType)) {
      return false;
    }
    var text = ev.dataTransfer ? ev.dataTransfer.getData('text/plain') : ev.data;
    if (typeof text !== 'string') return false;
    ev.preventDefault();
    e.pending = { before: e.value.slice(0, e.selectionStart), inserted: text, after: e.value.slice(e.selectionEnd) };
    return true;
  }

  page.editChange = function (index, part) {
    var e = control(index, 'INPUT');
    if (!e) return '';
    if (part === 3) return e.pending ? 'waiting' : '';
    if (e.pending) return [e.pending.before, e.pending.inserted, e.pending.after][part];
    var at = e.selectionEnd === null ? e.value.length : e.selectionEnd;
    return part === 0 ? e.value.slice(0, at) : part === 2 ? e.value.slice(at) : '';
  };

  page.setEdit = function (index, text, caret) {
    var e = control(index, 'INPUT');
    if (!e) return;
    var at = caret >= 0 ? caret : e.selectionStart === null ? text.length : e.selectionStart;
    at = Math.min(at, text.length);
    e.pending = null;
    e.value = text;
    if (document.activeElement === e) e.setSelectionRange(at, at);
  };

  // Composed, as the platform's edits held it: a decomposed «ё» is one letter.
  page.getEdit = function (index) {
    var e = control(index, 'INPUT');
    return e ? e.value.normalize('NFC') : '';
  };

  page.setList = function (index, json, selection) {
    var list = control(index, 'listbox');
    if (!list) return;
    list.textContent = '';
    list.rows = JSON.parse(json);
    var all = document.createDocumentFragment();
    list.rows.forEach(function (text) {
      el('div', { role: 'option', id: newId('option'), cls: 'option', 'aria-selected': 'false', text: text }, all);
    });
    list.appendChild(all);
    select(list, selection, true);
  };

  function options(list) { return list.querySelectorAll('[role=option]'); }

  function select(list, index, later) {
    var all = options(list);
    var was = selectedIndex(list);
    if (was >= 0 && was !== index) {
      all[was].setAttribute('aria-selected', 'false');
      all[was].classList.remove('selected');
    }
    if (index >= 0 && index < all.length) {
      all[index].setAttribute('aria-selected', 'true');
      all[index].classList.add('selected');
      list.setAttribute('aria-activedescendant', all[index].id);
      if (!later) reveal(list);
    } else list.removeAttribute('aria-activedescendant');
  }

  // Scrolls the list so that its selected row shows.
  function reveal(list) {
    var id = list.getAttribute('aria-activedescendant');
    var o = id && document.getElementById(id);
    if (!o) return;
    if (o.offsetTop < list.scrollTop) list.scrollTop = o.offsetTop;
    else if (o.offsetTop + o.offsetHeight > list.scrollTop + list.clientHeight)
      list.scrollTop = o.offsetTop + o.offsetHeight - list.clientHeight;
  }

  function selectedIndex(list) {
    var id = list.getAttribute('aria-activedescendant');
    var all = options(list);
    for (var i = 0; id && i < all.length; i++) if (all[i].id === id) return i;
    return -1;
  }

  function listKeys(list) {
    list.addEventListener('click', function (e) {
      var option = e.target.closest('[role=option]');
      if (!option) return;
      select(list, Array.prototype.indexOf.call(options(list), option));
      list.focus();
    });
    list.addEventListener('keydown', function (e) {
      var rows = Math.max(1, Math.floor(list.clientHeight / ((options(list)[0] || {}).offsetHeight || 16)) - 1);
      var to = rules.listKey(e, list.rows || [], selectedIndex(list), rows);
      if (to < 0) return;
      e.preventDefault();
      select(list, to);
    });
  }

  page.getList = function (index) {
    var list = control(index, 'listbox');
    return list ? selectedIndex(list) : -1;
  };

  // The end ------------------------------------------------------------------

  page.quit = function () {
    if (waiter) { var w = waiter; waiter = null; w(0); }
    if (current) current.end();
    for (var i = dialogs.length - 1; i >= 0; i--) if (dialogs[i].finish) dialogs[i].finish(0);
  };

  page.ended = function (code) {
    if (ended) return;
    ended = true;
    page.quit();
    for (var i = dialogs.length - 1; i >= 0; i--) dialogs[i].close();
    if (!stage) stage = document.getElementById('stage');
    stage.textContent = '';
    var note = el('div', { cls: 'ended', role: 'status', 'data-exit-code': String(code) }, stage);
    el('p', { text: 'Веданор завершил работу.' }, note);
    var again = el('button', { cls: 'push', text: 'Запустить снова' }, note);
    again.addEventListener('click', function () { location.reload(); });
    again.focus();
  };
})(VedanorPage, VedanorRules);
