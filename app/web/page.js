// The page around the game: the loading bar, the sentences shown when the game
// cannot load or start, the "turn your phone" picture, the offline note and the
// full-screen button. Runs before isleguard.js and sets up its Module.
//
// For other parts of the page: igShowFailure(sentence) puts a sentence on the
// screen that stays there (the first one wins; nothing the loader or the game
// says later replaces it); igShowNote(text) shows a short note at the bottom.
(function() {
  'use strict';
  var language = ((navigator.languages && navigator.languages[0]) || navigator.language || 'en').toLowerCase();
  var TEXTS = {
    en: {
      loading: 'Loading',
      data: 'The game\'s data (isleguard.data) did not download. Check the connection and reload the page.',
      wasm: 'The game\'s program (isleguard.wasm) did not download. Check the connection and reload the page.',
      script: 'The game\'s script (isleguard.js) did not download. Check the connection and reload the page.',
      rest: 'The rest of the game\'s data (isleguard-rest.data) did not download. Check the connection and ' +
            'reload the page.',
      webgl: 'This browser cannot draw the game: WebGL is switched off or missing. Switch on hardware ' +
             'acceleration in the browser\'s settings, or open the page in another browser.',
      memory: 'The device has too little free memory for the game. Close other tabs and apps, then reload the page.',
      crash: 'The game stopped after an error. Reload the page to play again.',
      options: 'The page\'s address asks for something the game does not understand: ',
      start: 'The game could not start. Reload the page to try again.',
      install: 'One of the game\'s files is damaged or missing; reload the page to download it again. The file: ',
      secondtab: 'Isle Guard is already running in another tab or window of this browser, with the same ' +
                 'saved progress. Close it there, then reload this page.',
      ended: 'The game has ended. Reload the page to play again.',
      offline: 'Ready to play offline',
      update: 'A new version is ready: it starts when the game is opened again',
      fullscreen: 'Full screen',
      turn: 'Turn your phone',
    },
    ru: {
      loading: 'Загрузка',
      data: 'Данные игры (isleguard.data) не загрузились. Проверьте подключение и обновите страницу.',
      wasm: 'Программа игры (isleguard.wasm) не загрузилась. Проверьте подключение и обновите страницу.',
      script: 'Сценарий игры (isleguard.js) не загрузился. Проверьте подключение и обновите страницу.',
      rest: 'Остальные данные игры (isleguard-rest.data) не загрузились. Проверьте подключение и ' +
            'обновите страницу.',
      webgl: 'Этот браузер не может рисовать игру: WebGL выключен или отсутствует. Включите аппаратное ' +
             'ускорение в настройках браузера или откройте страницу в другом браузере.',
      memory: 'Для игры не хватает свободной памяти. Закройте другие вкладки и приложения и обновите страницу.',
      crash: 'Игра остановилась из-за ошибки. Обновите страницу, чтобы играть снова.',
      options: 'В адресе страницы есть то, чего игра не понимает: ',
      start: 'Игра не смогла запуститься. Обновите страницу, чтобы попробовать снова.',
      install: 'Один из файлов игры повреждён или отсутствует; обновите страницу, чтобы загрузить его снова. Файл: ',
      secondtab: 'Isle Guard уже запущена в другой вкладке или окне этого браузера с тем же сохранённым ' +
                 'прогрессом. Закройте её там, затем обновите эту страницу.',
      ended: 'Игра закончена. Обновите страницу, чтобы играть снова.',
      offline: 'Можно играть без сети',
      update: 'Готова новая версия: она запустится при следующем открытии игры',
      fullscreen: 'Во весь экран',
      turn: 'Поверните телефон',
    },
  };
  var T = language.indexOf('ru') === 0 ? TEXTS.ru : TEXTS.en;
  var DESIGN_ASPECT = 1366 / 768;
  var site = window.IG_SITE || {version: 'dev', sizes: {}};
  var $ = function(id) { return document.getElementById(id); };
  var statusBox = $('status');
  var failed = false;

  function showFailure(sentence) {
    if (failed) return;
    failed = true;
    $('loading').hidden = true;
    statusBox.textContent = sentence;
    statusBox.className = 'error';
    console.log('page: ' + sentence);
  }
  // A note lies over the picture: it goes again after a few seconds.
  var noteTimer = null;
  function showNote(text) {
    var note = $('note');
    (window.igNotesShown = window.igNotesShown || []).push(text);  // for tests: notes can follow quickly
    note.textContent = text;
    note.className = 'shown';
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function() { note.className = ''; }, 5000);
  }
  window.igShowFailure = showFailure;
  window.igShowNote = showNote;
  // A failure the game or the loader names by its kind.
  window.igFailure = function(kind, detail) {
    if (kind === 'ended') {
      if (!failed) statusBox.textContent = T.ended;
      return;
    }
    if (kind === 'options' || kind === 'install') {
      showFailure(T[kind] + detail);
      return;
    }
    showFailure(T[kind] || T.start);
  };

  // What a thrown error or an abort was about, by the file it names.
  function classify(what) {
    var text = String((what && (what.message || what.reason)) || what || '');
    if (/isleguard-rest\.data/.test(text)) return 'rest';
    if (/isleguard\.data|NetworkError|\.data\b/.test(text)) return 'data';
    if (/wasm/i.test(text)) return 'wasm';
    if (/out of memory|Cannot enlarge memory|allocation failed/i.test(text)) return 'memory';
    return 'crash';
  }
  window.addEventListener('error', function(event) {
    showFailure(T[classify(event.error || event.message)]);
  });
  window.addEventListener('unhandledrejection', function(event) {
    showFailure(T[classify(event.reason)]);
  });

  // --- downloads and the loading bar -----------------------------------------------
  // The page fetches the program and the first data package itself, at once,
  // counting their bytes against the sizes the build wrote down; the program's
  // script runs once the data is in, and finds both waiting (getPreloadedPackage,
  // instantiateWasm). The rest of the data follows once the menu shows; an
  // address that starts straight in a battle (?level=N) needs it all, so then
  // the rest's loader runs first and the program waits for it too.
  var sizes = site.sizes || {};
  var hasRest = !!sizes['isleguard-rest.data'];
  var restFirst = hasRest && /[?&]level=/.test(window.location.search);
  var total = (sizes['isleguard.wasm'] || 0) + (sizes['isleguard.data'] || 0);
  var received = 0;
  var restStarted = false;
  function showProgress() {
    if (failed) return;
    var percent = total > 0 ? Math.floor(Math.min(received, total) * 100 / total) : 0;
    $('fill').style.width = percent + '%';
    $('loading-text').textContent = T.loading + ' ' + percent + '%';
    (window.Module.engineState = window.Module.engineState || {}).loadPercent = percent;
  }
  // A response whose body counts its bytes as it is read (after decompression,
  // as the build counted them).
  function counted(url, type) {
    return fetch(url).then(function(response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      if (!response.body || typeof ReadableStream !== 'function') return response;
      var reader = response.body.getReader();
      var body = new ReadableStream({
        pull: function(controller) {
          return reader.read().then(function(part) {
            if (part.done) {
              controller.close();
              return;
            }
            received += part.value.byteLength;
            showProgress();
            controller.enqueue(part.value);
          });
        }
      });
      return new Response(body, {headers: {'Content-Type': type}});
    });
  }
  var dataBuffer = null;
  var program = counted('isleguard.wasm', 'application/wasm').then(function(response) {
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
  });
  program.catch(function(error) {
    console.log('page: ' + error);
    showFailure(T.wasm);
  });
  var data = counted('isleguard.data', 'application/octet-stream').then(function(response) {
    return response.arrayBuffer();
  });

  // Making the drawing context takes a good part of a second in some browsers:
  // done here, it overlaps the downloads, and the game's own request (with the
  // same attributes, WebBackend) gets this one back.
  try {
    $('canvas').getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false,
                                     premultipliedAlpha: false, preserveDrawingBuffer: false});
  } catch (error) {
    console.log('page: ' + error);
  }

  function addScript(src, onMissing) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;
    script.onerror = function() { showFailure(onMissing); };
    document.body.appendChild(script);
  }
  function loadRest() {
    if (restStarted || !hasRest) return;
    restStarted = true;
    addScript('isleguard-rest.js', T.rest);
  }

  window.Module = {
    canvas: $('canvas'),
    print: function(text) { console.log(text); },
    printErr: function(text) { console.log(text); },
    setStatus: function(text, error) {
      if (error) showFailure(T.start);
    },
    onAbort: function(what) { showFailure(T[classify(what)]); },
    getPreloadedPackage: function(name) {
      if (!/(^|\/)isleguard\.data$/.test(name) || !dataBuffer) return null;
      var bytes = dataBuffer;
      dataBuffer = null;
      return bytes;
    },
    instantiateWasm: function(imports, receive) {
      program.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) { receive(instance, module); });
      }).catch(function(error) {
        console.log('page: ' + error);
        showFailure(T.wasm);
      });
      return {};
    },
    // The game's first frame is on the screen.
    igStarted: function() {
      if (!failed) $('loading').hidden = true;
      loadRest();
      registerWorker();
    },
    // Read by the game every frame: while true it stays in the background.
    igPortrait: false,
    // Read by the game's texture loads: false while the rest of the data downloads.
    igAllFilesArrived: !hasRest,
    monitorRunDependencies: function(left) {
      if (restStarted && left === 0) window.Module.igAllFilesArrived = true;
    },
  };
  showProgress();
  if (restFirst) loadRest();
  data.then(function(bytes) {
    dataBuffer = bytes;
    addScript('isleguard.js', T.script);
  }, function(error) {
    console.log('page: ' + error);
    showFailure(T.data);
  });

  // --- portrait: ask for landscape ----------------------------------------------
  $('turn-text').textContent = T.turn;
  var portrait = window.matchMedia ? window.matchMedia('(orientation: portrait)') : null;
  function touchScreen() {
    return navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }
  function updateTurn() {
    var on = !!(portrait && portrait.matches && touchScreen());
    $('turn').hidden = !on;
    window.Module.igPortrait = on;
  }
  // The picture takes every touch while it shows, so none reaches the game.
  ['touchstart', 'touchmove', 'touchend', 'mousedown', 'click'].forEach(function(type) {
    $('turn').addEventListener(type, function(event) { event.preventDefault(); event.stopPropagation(); },
                               {passive: false});
  });

  // --- full screen: only in a bar beside the picture -----------------------------
  var button = $('fullscreen');
  button.textContent = T.fullscreen;
  // The bars beside or above the picture, in CSS pixels.
  function bars() {
    var w = window.innerWidth, h = window.innerHeight;
    return {side: (w - h * DESIGN_ASPECT) / 2, below: (h - w / DESIGN_ASPECT) / 2};
  }
  function placeButton() {
    var full = document.fullscreenElement ||
               (window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches);
    var can = document.documentElement.requestFullscreen && !full && $('turn').hidden;
    var b = bars();
    button.hidden = !can || (b.side < 60 && b.below < 34);
    button.style.maxWidth = b.side >= 60 ? (b.side - 12) + 'px' : '';
    // The note goes into the left bar when there is one, else under the picture's middle.
    var note = $('note').style;
    if (b.side >= 60) {
      note.left = '4px';
      note.transform = 'none';
      note.maxWidth = (b.side - 8) + 'px';
    } else {
      note.left = '50%';
      note.transform = 'translateX(-50%)';
      note.maxWidth = '';
    }
  }
  button.addEventListener('click', function() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function() {});
  });
  function relayout() {
    updateTurn();
    placeButton();
  }
  window.addEventListener('resize', relayout);
  document.addEventListener('fullscreenchange', relayout);
  if (portrait && portrait.addEventListener) portrait.addEventListener('change', relayout);
  relayout();

  // --- offline ------------------------------------------------------------------
  // Registered once the game shows, so its files do not compete with the first
  // download. Service workers need HTTPS or localhost; elsewhere the page plays
  // on without one.
  var registered = false;
  function registerWorker() {
    if (registered || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    registered = true;
    navigator.serviceWorker.register('sw.js').then(function(registration) {
      // The browser looks for a new build on its own when the page opens, so one
      // may be installing or already installed before this runs.
      var told = false;
      function track(incoming) {
        if (!incoming || !navigator.serviceWorker.controller) return;
        var tell = function() {
          if (incoming.state === 'installed' && !told) {
            told = true;
            showNote(T.update);
          }
        };
        incoming.addEventListener('statechange', tell);
        tell();
      }
      track(registration.waiting || registration.installing);
      registration.addEventListener('updatefound', function() { track(registration.installing); });
      return navigator.serviceWorker.ready;
    }).then(function() {
      (window.Module.engineState = window.Module.engineState || {}).offlineReady = true;
      showNote(T.offline);
    }, function(error) {
      console.log('page: no offline copy: ' + error);
    });
  }
})();
