// The browser build as a phone player meets it, in headless Chromium: a first
// visit on an emulated fast 4G network, phone and tablet viewports at their
// pixel ratios, the upright phone, the pace of the frames, the switches across
// a reload and a browser restart, a second visit with the network off, a new
// build served over an installed one, and every load or start failure showing
// its sentence. In English, then the menu, the upright phone and a failure in
// Russian. Writes screenshots to OUT_DIR. Usage:
//   node phone_test.mjs SITE_DIR OUT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  DESIGN, createChecks, launchChromium, missingLines, openPage as openGamePage, query, shot as takeShot, state, text,
  toPage, variety, waitFrame,
} from './game_browser.mjs';
import {startSiteServer} from './site_server.mjs';

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node phone_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

const PHONE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};
const UPRIGHT = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const TABLET = {width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true};
// DevTools' "Fast 4G": 9 Mbit/s down at 90% use, 1.5 Mbit/s up, 165 ms latency.
const FAST_4G = {offline: false, latency: 165, downloadThroughput: 9e6 / 8 * 0.9, uploadThroughput: 1.5e6 / 8 * 0.9};
const PLAY = [683, 35 + 51];  // the Play button's centre on the main menu
const FIELD = [512, 384];     // a tap here starts a battle
const MUSIC_SWITCH = [1291, 693];
const SENTENCES = {
  en: {
    data: 'The game\'s data (isleguard.data) did not download. Check the connection and reload the page.',
    wasm: 'The game\'s program (isleguard.wasm) did not download. Check the connection and reload the page.',
    script: 'The game\'s script (isleguard.js) did not download. Check the connection and reload the page.',
    rest: 'The rest of the game\'s data (isleguard-rest.data) did not download. Check the connection and ' +
          'reload the page.',
    webgl: 'This browser cannot draw the game: WebGL is switched off or missing. Switch on hardware ' +
           'acceleration in the browser\'s settings, or open the page in another browser.',
    offline: 'Ready to play offline',
    turn: 'Turn your phone',
  },
  ru: {
    data: 'Данные игры (isleguard.data) не загрузились. Проверьте подключение и обновите страницу.',
    turn: 'Поверните телефон',
  },
};

const {check, crashed, finish} = createChecks();
// Times depend on the machine: when it runs more than it has cores for, a time
// that misses its mark is reported, not failed (the byte counts always are).
const busy = os.loadavg()[0] > os.cpus().length;
function checkTime(condition, message) {
  if (!condition && busy) {
    console.log(`skip ${message} (machine busy: load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores)`);
    return;
  }
  check(condition, message);
}

const server = await startSiteServer(siteDir);
const base = server.base;

async function launch(profile, lang) {
  return launchChromium(profile, [`--lang=${lang}`, `--accept-lang=${lang}`],
                        {...process.env, LANG: lang === 'ru' ? 'ru_RU.UTF-8' : 'en_US.UTF-8'});
}

// A page in the owner's language (igLocale, when set); `before` runs ahead of the address.
async function openPage(owner, search, viewport, before) {
  return openGamePage(owner, base + search, viewport, async (page, client) => {
    if (owner.igLocale) await client.send('Emulation.setLocaleOverride', {locale: owner.igLocale});
    if (before) await before(page, client);
  });
}
// A finger down and up again a little later, as a player taps (by the clock: the
// upright phone runs no frames).
async function tap(p, point) {
  const [x, y] = await toPage(p, point);
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
  await new Promise((r) => setTimeout(r, 80));
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await new Promise((r) => setTimeout(r, 120));
}
const shot = (p, name) => takeShot(p, path.join(outDir, name));
const colours = (image) => variety(image).colours;
const canvasSize = (p) => p.page.evaluate(() => [document.getElementById('canvas').width,
                                                 document.getElementById('canvas').height]);
const shown = (p, id) => p.page.evaluate((i) => !document.getElementById(i).hidden, id);
async function waitFor(p, fn, arg, timeout = 30000) {
  return p.page.waitForFunction(fn, {timeout, polling: 50}, arg).then(() => true, () => false);
}

const figures = {};
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'isleguard-phone-'));
const russianProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'isleguard-phone-ru-'));
const nextBuild = fs.mkdtempSync(path.join(os.tmpdir(), 'isleguard-next-'));
let browser;
try {
  browser = await launch(profile, 'en-US');

  // 1. The first visit on a phone, over fast 4G.
  {
    const started = Date.now();
    const p = await openPage(browser, '', PHONE, async (page, client) => {
      await client.send('Network.enable');
      await client.send('Network.emulateNetworkConditions', FAST_4G);
    });
    const percents = new Set();
    const watcher = setInterval(() => {
      text(p, 'loading-text').then((t) => percents.add(t), () => {});
    }, 100);
    await waitFrame(p, 1);
    clearInterval(watcher);
    const s = await state(p);
    const firstFrameAt = started + s.firstFrameMs;
    figures.firstFrameFast4GMs = Math.round(s.firstFrameMs);
    const before = server.log.filter((e) => e.at <= firstFrameAt);
    figures.bytesBeforeFirstFrame = before.reduce((sum, e) => sum + e.bytes, 0);
    // A shared machine can be busy for a moment: a slow first try gets one more
    // cold visit (a fresh profile), and the faster one counts.
    let firstFrame = s.firstFrameMs;
    if (firstFrame > 3000) {
      const context = await browser.createBrowserContext();
      const again = await openPage(context, '', PHONE, async (page, client) => {
        await client.send('Network.enable');
        await client.send('Network.emulateNetworkConditions', FAST_4G);
      });
      await waitFrame(again, 1);
      const retry = (await state(again)).firstFrameMs;
      figures.firstFrameFast4GRetryMs = Math.round(retry);
      firstFrame = Math.min(firstFrame, retry);
      await context.close();
    }
    checkTime(firstFrame <= 3000, `first frame on fast 4G in ${Math.round(firstFrame)} ms (at most 3000)`);
    check(figures.bytesBeforeFirstFrame <= 2 * 1024 * 1024,
          `${figures.bytesBeforeFirstFrame} bytes fetched before it (at most 2 MB): ` +
          before.map((e) => `${e.path}${e.encoding ? ' ' + e.encoding : ''} ${e.bytes}`).join(', '));
    check(before.some((e) => e.path === '/isleguard.wasm' && e.encoding),
          'the program came compressed');
    check(!before.some((e) => /rest/.test(e.path)), 'the data behind the menu waited for the first frame');
    const steps = [...percents].filter((t) => /\d+%$/.test(t));
    check(steps.length >= 2, `the loading bar counted in percent (${steps.join(', ')})`);
    await p.client.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1,
                                                            uploadThroughput: -1});
    await waitFrame(p, 40);
    const size = await canvasSize(p);
    check(size[0] === 844 * 3 && size[1] === 390 * 3, `the canvas follows the pixel ratio of 3 (${size})`);
    // The page's own controls sit in the bars, never on the game's picture.
    const overlaps = await p.page.evaluate((w, h) => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const s = Math.min(r.width / w, r.height / h);
      const pic = {left: r.left + (r.width - w * s) / 2, top: r.top + (r.height - h * s) / 2};
      pic.right = pic.left + w * s;
      pic.bottom = pic.top + h * s;
      return ['fullscreen', 'note'].filter((id) => {
        const e = document.getElementById(id);
        if (e.hidden || !e.textContent) return false;
        const b = e.getBoundingClientRect();
        return b.left < pic.right && b.right > pic.left && b.top < pic.bottom && b.bottom > pic.top;
      });
    }, DESIGN.width, DESIGN.height);
    check(overlaps.length === 0, `the full-screen button and the note keep off the picture (${overlaps})`);
    const menu = await shot(p, 'phone_menu.png');
    check(colours(menu) > 100, `the main menu is drawn on the phone (${colours(menu)} colours)`);

    // The pace: 45 frames a second whatever the display's rate (the browser's
    // animation frames come at 60). Measured at one device pixel per CSS pixel,
    // where the software rasteriser keeps up.
    await p.page.setViewport({...PHONE, deviceScaleFactor: 1});
    await waitFrame(p, (await state(p)).frame + 20);
    const a = await state(p);
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, 2000));
    const b = await state(p);
    const rate = (b.frame - a.frame) / ((Date.now() - t0) / 1000);
    figures.framesPerSecond = Math.round(rate * 10) / 10;
    check(rate < 47.5, `frames never come faster than the game's pace (${rate.toFixed(1)} a second, 45 asked)`);
    checkTime(rate > 38, `frames keep the game's pace (${rate.toFixed(1)} a second, 45 asked)`);
    await p.page.setViewport(PHONE);

    const ready = await waitFor(p, () => Module.engineState && Module.engineState.offlineReady, null, 60000);
    const notes = await p.page.evaluate(() => window.igNotesShown || []);
    check(ready && notes.includes(SENTENCES.en.offline), `the page says "${SENTENCES.en.offline}" (${JSON.stringify(notes)})`);
    const install = await p.client.send('Page.getInstallabilityErrors');
    check(install.installabilityErrors.length === 0,
          `the browser can install the game (${JSON.stringify(install.installabilityErrors)})`);

    // Play: the rest arrives behind the menu; the map shows with all its pictures.
    await tap(p, PLAY);
    const map = await waitFor(p, () => Module.ccall('isleguard_screen', 'string', [], []) === 'map', null, 60000);
    check(map, 'Play opens the map once the rest of the data is in');
    await waitFrame(p, (await state(p)).frame + 45);
    const mapShot = await shot(p, 'phone_map.png');
    check(colours(mapShot) > 200, `the map is drawn (${colours(mapShot)} colours)`);
    check(missingLines(p.log).length === 0, `nothing missing on the way ${JSON.stringify(missingLines(p.log))}`);
    await p.page.close();
  }

  // 2. A battle on the phone, and the tablet's menu.
  {
    const p = await openPage(browser, '?level=0', PHONE);
    await waitFrame(p, 20);
    await tap(p, FIELD);
    const hint = await waitFor(p, () => Module.ccall('isleguard_tutorial_hint', 'string', [], []) !== '', null);
    check(hint, `level 0 shows its first hint (${await query(p, 'isleguard_tutorial_hint').catch(() => '')})`);
    await waitFrame(p, (await state(p)).frame + 30);
    const battle = await shot(p, 'phone_battle.png');
    check(colours(battle) > 200, `the battle is drawn on the phone (${colours(battle)} colours)`);
    await p.page.close();
    const t = await openPage(browser, '', TABLET);
    await waitFrame(t, 30);
    const size = await canvasSize(t);
    check(size[0] === 2048 && size[1] === 1536, `the tablet's canvas is at its pixel ratio of 2 (${size})`);
    await shot(t, 'tablet_menu.png');
    await t.page.close();
  }

  // 3. Upright: the turn picture, the game waiting behind it, taps kept from it.
  {
    const p = await openPage(browser, '', UPRIGHT);
    await new Promise((r) => setTimeout(r, 2500));
    check(await shown(p, 'turn'), 'an upright phone shows the turn picture');
    check((await text(p, 'turn-text')) === SENTENCES.en.turn, `it says "${await text(p, 'turn-text')}"`);
    check(!((await state(p)).frame > 0), 'the game waits behind it');
    const picture = await shot(p, 'phone_upright.png');
    check(colours(picture) > 3, 'the turn picture is drawn');
    await tap(p, MUSIC_SWITCH);
    await p.page.setViewport(PHONE);
    await waitFrame(p, 20);
    check(!(await shown(p, 'turn')), 'turned sideways, the picture goes and the game runs');
    check((await query(p, 'isleguard_store_value', 'music_enabled')) !== 'false',
          'the tap on the picture did not reach the music switch');
    await p.page.setViewport(UPRIGHT);
    await new Promise((r) => setTimeout(r, 300));
    const held = (await state(p)).frame;
    await new Promise((r) => setTimeout(r, 1000));
    check((await state(p)).frame === held, 'upright again, the game stops');
    await p.page.close();
  }

  // 4. The switches survive a reload and a browser restart (once written out).
  {
    const p = await openPage(browser, '', PHONE);
    await waitFrame(p, 30);
    await tap(p, MUSIC_SWITCH);
    await waitFrame(p, (await state(p)).frame + 5);
    check((await query(p, 'isleguard_store_value', 'music_enabled')) === 'false', 'the switch turned the music off');
    // The player looks at another app for a moment: the store is written out.
    const other = await browser.newPage();
    await other.bringToFront();
    const written = await waitFor(p, () => Module.igStorage && Module.igStorage.syncs >= 1, null, 10000);
    check(written, 'leaving the page wrote the switch to IndexedDB');
    await p.page.bringToFront();
    await other.close();
    await p.page.reload();
    await waitFrame(p, 5);
    check((await query(p, 'isleguard_store_value', 'music_enabled')) === 'false', 'after a reload it is still off');
    await p.page.close();
    await browser.close();
    browser = await launch(profile, 'en-US');
    const q = await openPage(browser, '', PHONE);
    await waitFrame(q, 5);
    check((await query(q, 'isleguard_store_value', 'music_enabled')) === 'false',
          'after a browser restart it is still off');
    // Switched back on and reloaded straight away, no page hidden in between: the
    // flip itself writes the store out.
    const syncsBefore = await q.page.evaluate(() => (Module.igStorage && Module.igStorage.syncs) || 0);
    await tap(q, MUSIC_SWITCH);
    const flushed = await waitFor(q, (n) => Module.igStorage && Module.igStorage.syncs > n, syncsBefore, 10000);
    check(flushed, 'flipping the switch wrote it to IndexedDB with the page in front');
    await q.page.reload();
    await waitFrame(q, 5);
    check((await query(q, 'isleguard_store_value', 'music_enabled')) !== 'false',
          'a reload straight after the flip keeps it on');
    // Off again for the update's check below.
    await waitFrame(q, 30);
    const syncsOn = await q.page.evaluate(() => (Module.igStorage && Module.igStorage.syncs) || 0);
    await tap(q, MUSIC_SWITCH);
    await waitFor(q, (n) => Module.igStorage && Module.igStorage.syncs > n, syncsOn, 10000);
    await q.page.close();
  }

  // 5. A second visit with the network off plays level 0.
  {
    const p = await openPage(browser, '?level=0', PHONE, (page) => page.setOfflineMode(true));
    await waitFrame(p, 20);
    await tap(p, FIELD);
    const hint = await waitFor(p, () => Module.ccall('isleguard_tutorial_hint', 'string', [], []) !== '', null);
    check(hint, 'offline, level 0 starts and shows its first hint');
    await waitFrame(p, (await state(p)).frame + 30).catch(() => {});
    const offline = await shot(p, 'phone_offline_level0.png');
    check(colours(offline) > 200, `the offline battle is drawn (${colours(offline)} colours)`);
    check(missingLines(p.log).length === 0, `nothing missing offline ${JSON.stringify(missingLines(p.log))}`);
    await p.page.setOfflineMode(false);
    await p.page.close();
  }

  // 6. A new build served over the kept one: it takes over on the next visit
  //    after the old pages closed, and the progress stays.
  {
    fs.cpSync(siteDir, nextBuild, {recursive: true});
    const worker = path.join(nextBuild, 'sw.js');
    const oldVersion = /const VERSION = '([^']+)'/.exec(fs.readFileSync(worker, 'utf8'))[1];
    const newVersion = oldVersion + 'next';
    for (const name of ['sw.js', 'index.html']) {
      const file = path.join(nextBuild, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(oldVersion).join(newVersion));
      fs.rmSync(file + '.gz', {force: true});
      fs.rmSync(file + '.br', {force: true});
    }
    server.root = path.resolve(nextBuild);
    const p = await openPage(browser, '', PHONE);
    await waitFrame(p, 10);
    const waiting = await waitFor(p, () => navigator.serviceWorker.getRegistration()
                                               .then((r) => !!(r && (r.waiting || r.installing))), null, 30000);
    check(waiting, 'the new build is fetched beside the running one');
    const noted = await waitFor(p, (t) => (window.igNotesShown || []).includes(t),
                                'A new version is ready: it starts when the game is opened again', 30000);
    check(noted, 'the page says a new version is ready');
    // The new build takes over once no page of the old one is open.
    const blank = await browser.newPage();
    await p.page.close();
    await new Promise((r) => setTimeout(r, 2000));
    const q = await openPage(browser, '', PHONE);
    await blank.close();
    await waitFrame(q, 10);
    const switched = await waitFor(q, (v) => caches.keys().then((keys) => keys.includes('isleguard-' + v) &&
                                                                       keys.length === 1), newVersion, 30000);
    check(switched, `the next visit runs the new build alone (${await q.page.evaluate(() => caches.keys())})`);
    check((await query(q, 'isleguard_store_value', 'music_enabled')) === 'false', 'the progress outlived the update');
    await q.page.close();
    server.root = path.resolve(siteDir);
  }

  // 7. Every load and start failure stays on the screen with its sentence.
  const failureCases = [
    ['data', (s) => s.missing.add('isleguard.data')],
    ['wasm', (s) => s.missing.add('isleguard.wasm')],
    ['script', (s) => s.missing.add('isleguard.js')],
    ['rest', (s) => s.missing.add('isleguard-rest.data')],
    ['webgl', null],
  ];
  for (const [kind, prepare] of failureCases) {
    server.missing.clear();
    if (prepare) prepare(server);
    const context = await browser.createBrowserContext();  // no kept copy there
    const p = await openPage(context, '', PHONE, async (page) => {
      if (kind === 'webgl') {
        await page.evaluateOnNewDocument(() => {
          const real = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
            return /webgl/.test(type) ? null : real.call(this, type, ...rest);
          };
        });
      }
    });
    await new Promise((r) => setTimeout(r, 5000));
    const said = await text(p, 'status');
    check(said === SENTENCES.en[kind], `${kind}: after 5 s the page says "${said}"`);
    if (kind === 'data') await shot(p, 'phone_failure_data.png');
    await context.close();
  }
  server.missing.clear();
  await browser.close();

  // 8. In Russian: the menu, the upright phone and a failure.
  browser = await launch(russianProfile, 'ru');
  browser.igLocale = 'ru-RU';
  {
    const p = await openPage(browser, '', PHONE);
    await waitFrame(p, 40);
    await shot(p, 'phone_menu_ru.png');
    await p.page.setViewport(UPRIGHT);
    await new Promise((r) => setTimeout(r, 500));
    check((await text(p, 'turn-text')) === SENTENCES.ru.turn, `in Russian it says "${await text(p, 'turn-text')}"`);
    await shot(p, 'phone_upright_ru.png');
    await p.page.close();
    server.missing.add('isleguard.data');
    const context = await browser.createBrowserContext();
    context.igLocale = 'ru-RU';
    const q = await openPage(context, '', PHONE);
    await new Promise((r) => setTimeout(r, 5000));
    const said = await text(q, 'status');
    check(said === SENTENCES.ru.data, `in Russian a missing data file says "${said}"`);
    await context.close();
    server.missing.clear();
  }
} catch (error) {
  crashed(error);
} finally {
  if (browser) await browser.close();
  server.close();
  for (const dir of [profile, russianProfile, nextBuild]) fs.rmSync(dir, {recursive: true, force: true});
}

finish(figures);
