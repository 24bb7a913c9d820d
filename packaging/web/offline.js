// The offline copy is set up once the window is on the screen. At the page's
// load event the program may not have drawn yet, and the worker's registration
// would then hold up the first picture.
if ('serviceWorker' in navigator) VedanorPage.onPaint = function () {
  var register = function () { navigator.serviceWorker.register('sw.js'); };
  VedanorPage.onPaint = null;
  if (document.hidden) register();  // no frames to wait for
  else requestAnimationFrame(function () { setTimeout(register); });
};
