// How the program starts, read before the page's body and its runtime, and
// what the page says when it cannot.
var Module = (function () {
  'use strict';
  var PROGRAM = '@vedanor.wasm@';
  var started = false, shown = null, refused = null;

  function say(lines, kind, headline) {
    shown = kind;
    if (document.readyState === 'loading')  // read from the page's head: the body is still to come
      return document.addEventListener('DOMContentLoaded', function () { say(lines, kind, headline); });
    var stage = document.getElementById('stage');
    stage.textContent = '';
    var note = document.createElement('div');
    note.className = 'ended';
    note.setAttribute('role', 'alert');
    note.setAttribute('data-failure', kind);
    [headline || 'Веданор не запустился.'].concat(lines).forEach(function (line) {
      var p = document.createElement('p');
      p.textContent = line;
      note.appendChild(p);
    });
    stage.appendChild(note);
  }

  function policy() {
    say(['Политика безопасности сайта (Content-Security-Policy) не дала ему работать: ' + refused + '.',
         'Владельцу сайта: программе нужны script-src \'self\' \'wasm-unsafe-eval\'.'], 'policy');
  }

  // Why the start failed, told once; the policy's refusal, when it comes
  // (its event may follow the error it caused), is the reason it gives.
  function failed(error) {
    if (started) return say([String(error && error.message || error)], 'stopped', 'Веданор остановился из-за ошибки.');
    if (refused) return policy();
    if (shown) return;
    if (error && error.status)
      say(['Файл программы не загрузился: сервер ответил кодом ' + error.status + '.',
           'Обновите страницу; если не поможет, программы на сайте нет.'], 'network');
    else if (error instanceof TypeError)
      say(['Нет связи с сервером, а копии для работы без сети ещё нет.',
           'Подключитесь к сети и обновите страницу.'], 'network');
    else if (typeof WebAssembly === 'object' && error instanceof WebAssembly.CompileError)
      say(['Файл программы пришёл повреждённым. Обновите страницу.'], 'damaged');
    else
      say(['Программа остановилась при запуске' + (error && error.message ? ': ' + error.message : '') + '.'], 'other');
  }

  document.addEventListener('securitypolicyviolation', function (event) {
    if (started || event.disposition === 'report' || refused) return;
    refused = event.effectiveDirective || event.violatedDirective;
    if (shown) policy();
  });

  if (typeof WebAssembly !== 'object') {
    say(['Этот браузер не выполняет WebAssembly, а без него программа не работает.',
         'Откройте страницу в другом браузере или включите в этом WebAssembly.'], 'webassembly');
    // The runtime that follows must not start, nor speak over the note.
    return { noInitialRun: true, instantiateWasm: function () { return {}; }, onAbort: function () {} };
  }

  var module = {
    // Fetched from the first look at the page (the preload) and compiled
    // whole when it has arrived: compiling takes under a millisecond, since
    // the browser compiles each function when it is first called, and at
    // once it spares the asynchronous way's round trips. A browser that
    // refuses a module this large on the page's own thread gets that way.
    compiled: fetch(PROGRAM, { credentials: 'same-origin' }).then(function (response) {
      if (response.ok) return response.arrayBuffer();
      var refusal = new Error(response.status + ' ' + response.url);
      refusal.status = response.status;
      throw refusal;
    }).then(function (bytes) {
      try { return new WebAssembly.Module(bytes); } catch (e) { return WebAssembly.compile(bytes); }
    }),
    // Instantiated at once too: the program starts in the same task.
    instantiateWasm: function (imports, done) {
      module.compiled.then(function (compiled) { done(new WebAssembly.Instance(compiled, imports), compiled); })
        .catch(failed);
      return {};
    },
    // main unwinds at its first wait and the page keeps it running from there.
    onRuntimeInitialized: function () { started = true; module._main(); },
    onAbort: function (what) { failed(what instanceof Error ? what : new Error(what === undefined ? '' : String(what))); }
  };
  return module;
})();
