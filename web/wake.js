// The idle page: the game's loop stops while nothing moves (web/main.cpp), and input, a resize or
// a return to the page wakes it. Also the files fetched after the first frame (the music), so
// that they do not hold the first picture back.
(function () {
  var page = window.vorrelPage;
  page.sleeps = 0; // times the loop went to sleep with nothing to do

  function wake() {
    if (Module['calledRun'] && Module['_vorrel_wake']) Module['_vorrel_wake']();
  }
  ['pointerdown', 'pointerup', 'pointermove', 'mousedown', 'mouseup', 'mousemove', 'touchstart',
   'touchend', 'touchmove', 'touchcancel', 'keydown', 'keyup', 'wheel', 'focus', 'blur', 'resize',
   'visibilitychange', 'pageshow', 'orientationchange'].forEach(function (name) {
    window.addEventListener(name, wake, { capture: true, passive: true });
  });

  Module['vorrelLate'] = {
    arrived: [], // the files in place
    fetch: function (list) {
      var late = this;
      list.split(';').filter(Boolean).forEach(function (file) {
        fetch('late/' + file).then(function (response) {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.arrayBuffer();
        }).then(function (bytes) {
          var path = '/resources/' + file;
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, new Uint8Array(bytes));
          late.arrived.push(file);
          Module['ccall']('vorrel_late_file_arrived', null, ['string'], [file]);
        }).catch(function (e) {
          console.warn('vorrel: ' + file + ' could not be fetched; the game goes on without it: ' + e);
        });
      });
    }
  };
})();
