// Runs before the program: the progress folder is mounted on IndexedDB and read
// in before main() starts, so the store opens on what the last visit saved.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('isleguard-progress');
  FS.syncfs(true, function(err) {
    if (err) console.log('progress: cannot read IndexedDB: ' + err);
    removeRunDependency('isleguard-progress');
  });
});
