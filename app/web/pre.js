// Runs before the program.
//
// Progress: the folder is mounted on IndexedDB and read in before main()
// starts, so the store opens on what the last visit saved.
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

// Sounds are decoded by Web Audio when first played, not as media elements here.
Module.noAudioDecoding = true;

// Pictures: decoded by the browser off the main thread while the page loads,
// drawn into a canvas (what the program reads pixels from) only when the game
// first asks for them. Where createImageBitmap is missing, the loader's own
// decoder (an Image drawn into a canvas at once) takes over.
Module.preloadPlugins = Module.preloadPlugins || [];
if (typeof createImageBitmap === 'function') {
  Module.preloadPlugins.push({
    canHandle: function(name) { return /\.(png|jpe?g)$/i.test(name); },
    handle: function(bytes, name, onload, onerror) {
      var type = /\.png$/i.test(name) ? 'image/png' : 'image/jpeg';
      createImageBitmap(new Blob([bytes], {type: type}), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
        .then(function(bitmap) {
          var canvas = null;
          Module.preloadedImages[name] = {
            width: bitmap.width,
            height: bitmap.height,
            getContext: function() {
              if (!canvas) {
                canvas = document.createElement('canvas');
                canvas.width = bitmap.width;
                canvas.height = bitmap.height;
                canvas.getContext('2d').drawImage(bitmap, 0, 0);
                bitmap.close();
              }
              return canvas.getContext('2d');
            }
          };
          if (onload) onload(bytes);
        }, function() {
          console.log('cannot decode ' + name);
          if (onerror) onerror();
        });
    }
  });
}
