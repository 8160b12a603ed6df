// A phone's life cycle around the game: sound that starts at the first tap, audio that sleeps in a
// hidden page, the back gesture as the game's back key, the screen kept on during a level, and the
// words of a touch screen. The game calls vorrelPage.levelInPlay(); the page calls the game's
// Module._vorrel_back() and Module._vorrel_leave().
'use strict';
(function () {
  var page = window.vorrelPage;

  // ---- sound: browsers start audio only inside a gesture they accept, and a touch's start is not
  // one of them (its end is). SDL's own resume listens to touchstart, so the page does it here.
  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext : null;
  }
  // Made at once, while the game downloads: a browser's first audio context costs it about 0.1 s,
  // which would otherwise come before the first frame. SDL takes the context it finds and mixes at
  // its rate: the music's own 32 kHz (tools/assetgen/sounds.py, lame at 80 kbit/s), so that the
  // music is not resampled on the page's thread, which was half of what an idle page cost.
  var MUSIC_RATE = 32000;
  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (AudioContextType && window.Module && !audioContext()) {
    Module.SDL2 = Module.SDL2 || {};
    try {
      Module.SDL2.audioContext = new AudioContextType({ sampleRate: MUSIC_RATE });
    } catch (e) {
      // A browser with no choice of rate: its own, and SDL resamples.
      try { Module.SDL2.audioContext = new AudioContextType(); } catch (e2) { delete Module.SDL2.audioContext; }
    }
  }
  var suspendedWhileHidden = false;
  function resumeAudio() {
    var context = audioContext();
    if (context && context.state === 'suspended' && document.visibilityState === 'visible') {
      context.resume().catch(function () {}); // refused: the next gesture tries again
    }
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (name) {
    document.addEventListener(name, function () {
      resumeAudio();
      keepHistoryEntry();
    }, true);
  });

  // ---- a hidden page: the game's clock stops by itself; the audio is suspended here and resumed
  // when the page shows again. The screen's wake lock goes with the page (the browser drops it).
  document.addEventListener('visibilitychange', function () {
    var context = audioContext();
    if (document.visibilityState === 'hidden') {
      if (context && context.state === 'running') {
        suspendedWhileHidden = true;
        context.suspend();
      }
    } else if (suspendedWhileHidden) {
      suspendedWhileHidden = false;
      resumeAudio();
    }
    followWakeLock();
  });

  // ---- the back gesture: while the game runs, the page keeps one history entry of its own above
  // the page's, and going back to the page's entry is the game's back key (then the entry is put
  // back). Browsers skip entries pushed without a gesture, so it is pushed at the first one.
  var entryKept = false;
  var gameOver = false;
  function keepHistoryEntry() {
    if (entryKept || gameOver || !window.history || !history.pushState) return;
    history.pushState({ vorrel: 'game' }, '');
    entryKept = true;
  }
  window.addEventListener('popstate', function () {
    if (!entryKept) return;
    entryKept = false;
    if (gameOver || !window.Module || !Module._vorrel_back) return;
    page.backPresses++;
    Module._vorrel_back();
    keepHistoryEntry();
  });
  // Leaving the page ends the game as the exit question's quit does (the best score is kept).
  window.addEventListener('pagehide', function () {
    if (!gameOver && window.Module && Module._vorrel_leave) Module._vorrel_leave();
  });
  // A page the browser kept and shows again starts a new game.
  window.addEventListener('pageshow', function (event) {
    if (event.persisted && gameOver) window.location.reload();
  });
  page.onGameOver = function () {
    gameOver = true;
    // The game is over: the kept entry goes, so that the next back leaves the page.
    if (entryKept) {
      entryKept = false;
      history.back();
    }
    levelInPlay = false;
    followWakeLock();
  };

  // ---- the screen stays on while a level is played; pause, popups and a hidden page let it go.
  var levelInPlay = false;
  var wakeLock = null;
  var asking = false;
  function followWakeLock() {
    var wanted = levelInPlay && document.visibilityState === 'visible';
    if (wanted && !wakeLock && !asking && navigator.wakeLock) {
      asking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        asking = false;
        wakeLock = lock;
        lock.addEventListener('release', function () {
          if (wakeLock === lock) wakeLock = null;
          followWakeLock();
        });
        followWakeLock(); // the level may have stopped meanwhile
      }, function (e) {
        asking = false;
        console.warn('vorrel: the screen may dim during play: ' + e.message);
      });
    } else if (!wanted && wakeLock) {
      var held = wakeLock;
      wakeLock = null;
      held.release();
    }
  }
  page.levelInPlay = function (on) {
    levelInPlay = !!on;
    followWakeLock();
  };
  page.wakeLockHeld = function () { return !!wakeLock && !wakeLock.released; };
  page.backPresses = 0;

  // ---- the words of the device: a touch screen is tapped.
  page.touchScreen = function () {
    return (window.matchMedia && matchMedia('(any-pointer: coarse)').matches) || navigator.maxTouchPoints > 0;
  };
})();
