// The data folder (/data) in the page's memory, kept in the browser's IndexedDB.
// - One writing tab per origin: the tab that plays holds a Web Lock on the data folder. Another
//   tab says so on its own screen and offers to play there; taking over asks the playing tab
//   (BroadcastChannel) to stop, store what it has and let go, and the new tab then reads it.
// - Every store ends: complete, or failed (an abort, an error, a refused transaction) with the
//   browser's reason; stores never overlap, and the next one stores everything not yet stored.
// - Trouble goes to the console each time and to the game's screen once per kind.
// Records are laid out as emscripten's IDBFS lays them (database "/data", store "FILE_DATA", one
// record per path), so a folder stored by an earlier version of the page reads back.
(function () {
  var DB_NAME = '/data', DB_VERSION = 21, STORE = 'FILE_DATA', ROOT = '/data';
  var LOCK = 'vorrel-data', CHANNEL = 'vorrel-data', TAKE_OVER_FLAG = 'vorrelTakeOver';
  var page = window.vorrelPage;
  page.stored = page.stored || 0;               // stores that reached the browser's storage
  page.storeFailures = page.storeFailures || 0; // stores that did not
  page.storageProblems = [];                    // kinds said on the game's screen, in order
  page.persisted = null;                        // the answer to navigator.storage.persist()

  var storage = Module['vorrelStorage'] = {
    // 'starting', 'waiting' (another tab plays), 'loading', 'ready', 'moved' (handed over)
    state: 'starting',
    busy: false,
    again: false,
    closed: false,   // handed over and stored a last time: nothing more is written from here
    db: null,
    known: {},       // path -> {timestamp, mode, contents} as IndexedDB holds it
    pending: [],     // [kind, detail] to say once the game runs
    waiters: [],     // called when no store is running or due
    gameRunning: false,
    persistAsked: false,

    // Copies the data folder to IndexedDB; `done` (optional) runs once no store is left to run.
    sync: function (done) {
      if (done) storage.waiters.push(done);
      if (storage.busy) {
        storage.again = true;
        return;
      }
      if (storage.closed || !storage.db) {
        // Handed over (the other tab owns the records now), or no storage to write to (said at start).
        callWaiters();
        return;
      }
      storage.busy = true;
      store(function (error) {
        storage.busy = false;
        if (error) {
          var why = describe(error);
          console.error('vorrel: the data folder could not be stored in the browser: ' + why);
          page.storeFailures++;
          problem(kindOf(error), why);
        } else {
          page.stored++;
          askToPersist();
        }
        if (storage.again) {
          storage.again = false;
          storage.sync();
        } else {
          callWaiters();
        }
      });
    },

    // The game runs: trouble met before it is said now.
    gameReady: function () {
      storage.gameRunning = true;
      if (storage.state === 'moved') Module['_vorrel_hand_over']();
      storage.pending.splice(0).forEach(function (p) { problem(p[0], p[1]); });
    }
  };

  function callWaiters() {
    storage.waiters.splice(0).forEach(function (f) { f(); });
  }

  function describe(error) {
    if (error && error.name && error.message) return error.name + ': ' + error.message;
    return String(error);
  }

  function kindOf(error) {
    var text = describe(error);
    if ((error && error.name === 'QuotaExceededError') || /quota/i.test(text)) return 'full';
    if (error && error.name === 'SecurityError') return 'blocked';
    return 'failed';
  }

  function problem(kind, detail) {
    if (!storage.gameRunning) {
      storage.pending.push([kind, detail]);
      return;
    }
    if (page.storageProblems.indexOf(kind) < 0) page.storageProblems.push(kind);
    Module['ccall']('vorrel_storage_problem', null, ['string', 'string'], [kind, detail]);
  }

  // ---- the records

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function stamp() {
    return new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').replace(/\.\d+Z$/, 'Z');
  }

  // Every file and folder under /data: path -> {timestamp, mode, contents (files)}.
  function localEntries() {
    var out = {};
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var st = FS.stat(path);
        var entry = { timestamp: new Date(st.mtime).getTime(), mode: st.mode };
        if (FS.isFile(st.mode)) entry.contents = FS.readFile(path);
        out[path] = entry;
        if (FS.isDir(st.mode)) walk(path);
      });
    })(ROOT);
    return out;
  }

  function changed(entry, known) {
    if (!known || known.timestamp !== entry.timestamp || known.mode !== entry.mode) return true;
    return FS.isFile(entry.mode) && !sameBytes(entry.contents, known.contents);
  }

  // One transaction: what changed is put, what is gone is deleted. `callback(error)` runs exactly
  // once, whether the transaction completes, aborts, errs or cannot even be made.
  function store(callback) {
    var finished = false;
    function end(error) {
      if (finished) return;
      finished = true;
      callback(error);
    }
    var local, tx;
    try {
      local = localEntries();
      tx = storage.db.transaction([STORE], 'readwrite');
      var records = tx.objectStore(STORE);
      Object.keys(local).sort().forEach(function (path) {
        var entry = local[path];
        if (!changed(entry, storage.known[path])) return;
        var record = { timestamp: new Date(entry.timestamp), mode: entry.mode };
        if (entry.contents) record.contents = entry.contents;
        records.put(record, path);
      });
      Object.keys(storage.known).forEach(function (path) {
        if (!(path in local)) records.delete(path);
      });
    } catch (e) {
      try { if (tx) tx.abort(); } catch (ignored) { /* already ended */ }
      end(e);
      return;
    }
    tx.oncomplete = function () {
      storage.known = local;
      end(null);
    };
    // A failed request makes the transaction abort, and the abort says why (a full quota shows
    // only here: the requests succeed and the commit fails).
    tx.onabort = function () {
      end(tx.error || new DOMException('the store was aborted', 'AbortError'));
    };
  }

  // Puts every record into /data. A record that is not a file or a folder is set aside as a
  // damaged copy (its text kept), and the good one written later replaces it.
  function apply(records) {
    records.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
    records.forEach(function (r) {
      var path = r[0], value = r[1];
      if (typeof path !== 'string' || path.indexOf(ROOT + '/') !== 0 || path.indexOf('/..') >= 0) return;
      try {
        var mode = value && value.mode, time = value && new Date(value.timestamp).getTime();
        if (typeof mode !== 'number' || !isFinite(time)) throw new Error('it has no kind or time');
        if (FS.isDir(mode)) {
          FS.mkdirTree(path);
          storage.known[path] = { timestamp: time, mode: mode };
        } else if (FS.isFile(mode) && isBytes(value.contents)) {
          var bytes = new Uint8Array(value.contents.buffer || value.contents, value.contents.byteOffset || 0,
                                     value.contents.byteLength);
          FS.writeFile(path, bytes);
          FS.chmod(path, mode);
          FS.utime(path, time, time);
          storage.known[path] = { timestamp: time, mode: mode, contents: FS.readFile(path) };
        } else {
          throw new Error('it is neither a file nor a folder');
        }
      } catch (e) {
        var aside = path + '.damaged-' + stamp();
        try {
          FS.writeFile(aside, JSON.stringify(value === undefined ? null : value) || String(value));
        } catch (ignored) { /* nothing to keep */ }
        // Known with no time: the next store replaces it (or deletes it when nothing takes its place).
        storage.known[path] = { timestamp: -1, mode: -1 };
        console.error('vorrel: the stored record ' + path + ' is damaged (' + e.message + '); it was set aside as ' +
                      aside);
        problem('broken', path);
      }
    });
  }

  function unavailable(error) {
    console.error('vorrel: cannot read the stored data, starting without it: ' + error);
    problem('blocked', String(error));
  }

  function load(then) {
    var request;
    try {
      var idb = window.indexedDB;
      if (!idb) throw new Error('this browser has no IndexedDB');
      request = idb.open(DB_NAME, DB_VERSION);
    } catch (e) {
      unavailable(e);
      then();
      return;
    }
    request.onupgradeneeded = function () {
      var db = request.result;
      var records = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
                                                        : db.createObjectStore(STORE);
      if (!records.indexNames.contains('timestamp')) records.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = function (event) {
      event.preventDefault();
      unavailable(request.error);
      then();
    };
    request.onsuccess = function () {
      var db = request.result;
      db.onversionchange = function () { db.close(); };
      var tx, found = [];
      try {
        tx = db.transaction([STORE], 'readonly');
        var cursor = tx.objectStore(STORE).openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          found.push([c.key, c.value]);
          c.continue();
        };
      } catch (e) {
        unavailable(e);
        then();
        return;
      }
      tx.oncomplete = function () {
        storage.db = db;
        apply(found);
        then();
      };
      tx.onabort = function () {
        unavailable(tx.error || 'reading was aborted');
        then();
      };
    };
  }

  // Once a record exists, the browser is asked to keep the site's data (not to evict it).
  function askToPersist() {
    if (storage.persistAsked || !navigator.storage || !navigator.storage.persist) return;
    var any = Object.keys(storage.known).some(function (p) { return FS.isFile(storage.known[p].mode); });
    if (!any) return;
    storage.persistAsked = true;
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (granted) {
      page.persisted = granted;
    }).catch(function (e) {
      console.warn('vorrel: persistent storage could not be asked for: ' + e);
    });
  }

  // ---- one writing tab

  function screen(text, button, onClick) {
    var box = document.getElementById('vorrel-tabs');
    if (!box) {
      box = document.createElement('div');
      box.id = 'vorrel-tabs';
      box.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;background:#0c1a24;color:#e8e8e8;font:20px sans-serif;' +
        'text-align:center;padding:24px;box-sizing:border-box;z-index:20';
      document.body.appendChild(box);
    }
    box.textContent = '';
    var line = document.createElement('p');
    line.id = 'vorrel-tabs-text';
    line.textContent = text;
    box.appendChild(line);
    if (button) {
      var b = document.createElement('button');
      b.id = 'vorrel-tabs-button';
      b.textContent = button;
      b.style.cssText = 'font:20px sans-serif;padding:10px 28px;margin-top:8px';
      b.onclick = onClick;
      box.appendChild(b);
    }
    box.style.display = 'flex';
  }

  function hideScreen() {
    var box = document.getElementById('vorrel-tabs');
    if (box) box.style.display = 'none';
  }

  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
  var releaseLock = null;

  function holdLock() {
    return new Promise(function (resolve) { releaseLock = resolve; });
  }

  // This tab plays no more: the game stops, the folder is stored a last time, the lock goes.
  function handOver() {
    storage.state = 'moved';
    if (storage.gameRunning) Module['_vorrel_hand_over']();
    storage.sync(function () {
      storage.closed = true;
      if (releaseLock) releaseLock();
      releaseLock = null;
    });
    screen('The game moved to another tab.', 'Play here', function () {
      try { sessionStorage.setItem(TAKE_OVER_FLAG, '1'); } catch (e) { /* then it asks again */ }
      window.location.reload();
    });
  }

  if (channel) {
    channel.onmessage = function (event) {
      if (event.data && event.data.type === 'take-over' && storage.state === 'ready') handOver();
    };
  }

  function askToTakeOver() {
    screen('Taking the game over from the other tab…');
    if (!channel) return;
    channel.postMessage({ type: 'take-over' });
    // The other tab may still be loading: ask until it lets go.
    var again = setInterval(function () {
      if (storage.state !== 'waiting') clearInterval(again);
      else channel.postMessage({ type: 'take-over' });
    }, 1000);
  }

  function takeLock(then) {
    function granted() {
      hideScreen();
      storage.state = 'loading';
      then();
      return holdLock();
    }
    if (!navigator.locks) {
      // No locks in this browser: the tab plays as pages did before them.
      storage.state = 'loading';
      then();
      return;
    }
    var takeOver = false;
    try {
      takeOver = sessionStorage.getItem(TAKE_OVER_FLAG) === '1';
      sessionStorage.removeItem(TAKE_OVER_FLAG);
    } catch (e) { /* no session storage: ask the player */ }
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return granted();
      storage.state = 'waiting';
      console.log('vorrel: the game is open in another tab');
      if (takeOver) askToTakeOver();
      else screen('Vorrel is open in another tab.', 'Play here', askToTakeOver);
      // Granted when the other tab lets go: after a take-over, or when it closes.
      navigator.locks.request(LOCK, granted);
      return null;
    }).catch(function (e) {
      console.error('vorrel: the tab lock cannot be had (' + e + '); playing without it');
      storage.state = 'loading';
      then();
    });
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(ROOT);
    addRunDependency('vorrel-storage');
    takeLock(function () {
      load(function () {
        storage.state = 'ready';
        removeRunDependency('vorrel-storage');
      });
    });
  });
})();
