// The data folder on the browser's persistent storage (IndexedDB through IDBFS): read before the
// game starts, written back after every store. Every failure is reported in the console.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vorrel-storage');
  FS.syncfs(true, function (err) {
    if (err) console.error('vorrel: cannot read the stored data, starting without it: ' + err);
    removeRunDependency('vorrel-storage');
  });
});

Module['vorrelStorage'] = {
  busy: false,
  again: false,
  // Stores in flight never overlap: a store asked for meanwhile runs once the current one is done.
  sync: function () {
    var storage = this;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) {
        console.error('vorrel: the data folder could not be stored in the browser: ' + err);
        if (window.vorrelPage) window.vorrelPage.storeFailures++;
      } else if (window.vorrelPage) {
        window.vorrelPage.stored++;
      }
      if (storage.again) {
        storage.again = false;
        storage.sync();
      }
    });
  }
};
