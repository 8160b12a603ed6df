// The larger picture sets come in packages of their own (web/CMakeLists.txt): before the game
// starts, the page fetches the one its screen's density needs, so a screen of one device pixel a
// CSS pixel downloads none, and a phone of three downloads only the 3x set. The set chosen is the
// smallest at least as dense as the screen, the densest beyond.
(function () {
  var scales = [@WEB_SCALE_LIST@]; // the larger sets this build has
  var ratio = window.devicePixelRatio || 1;
  var chosen = 1;
  for (var i = 0; i < scales.length; i++) {
    chosen = scales[i];
    if (scales[i] >= ratio) break;
  }
  if (ratio <= 1) chosen = 1;
  window.vorrelPage.pictureScale = chosen;
  if (chosen === 1) return;
  var name = 'vorrel-@' + chosen + 'x.js';
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('vorrel-pictures');
    var script = document.createElement('script');
    script.src = name;
    // The package's own loader then fetches its data before the game starts.
    script.onload = function () { removeRunDependency('vorrel-pictures'); };
    script.onerror = function () {
      console.error('vorrel: ' + name + ' could not be loaded; the game draws its 1x pictures');
      window.vorrelPage.pictureScale = 1;
      removeRunDependency('vorrel-pictures');
    };
    document.head.appendChild(script);
  });
})();
