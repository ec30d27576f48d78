// Plays the browser build in headless Chromium: touches on level 1 build a
// tower where they asked, the picture is a real battle, the address's
// automation plays the same script, progress saved in one visit is read in
// the next, and a second tab on the same progress is refused. Prints the
// page's timings. Usage:
//   node page_test.mjs SITE_DIR OUT_DIR [RESOURCES_DIR]
// RESOURCES_DIR (default: the tree's Resources/) holds the level file whose slots
// the touches aim at.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {
  createChecks, launchChromium, missingLines as missingOrFailedLines, openPage as openGamePage, query,
  shot as takeShot, state, text, toPage, variety, waitFrame,
} from './game_browser.mjs';
import {startSiteServer} from './site_server.mjs';

const [site, outDir, resourcesArg] = process.argv.slice(2);
if (!site || !outDir) {
  console.error('usage: node page_test.mjs SITE_DIR OUT_DIR [RESOURCES_DIR]');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

const VIEW = {width: 1366, height: 768};
// The level the touches play, and its tower slots, read from the level file so
// the test follows the level's design.
const LEVEL = 1;
const resources = resourcesArg || path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../Resources');
const levelFile = path.join(resources, 'ini/maps', `map${LEVEL}.xml`);
const PLACES = [...fs.readFileSync(levelFile, 'utf8').matchAll(/<place\s+x="([-\d.]+)"\s+y="([-\d.]+)"/g)]
                   .map((m) => [Number(m[1]), Number(m[2])]);
if (PLACES.length === 0) {
  console.error(`no tower slot in ${levelFile}`);
  process.exit(2);
}
const distanceToSlots = (point) => Math.min(...PLACES.map(([x, y]) => Math.hypot(x - point[0], y - point[1])));
// The slot the touches build on, and the build panel's first button (design units).
const SLOT = PLACES[0];
const BUY_FIRST_KIND = [1124, 561];
const MUSIC_SWITCH = [1291, 693];
// Field points away from every slot (a tap there selects nothing): the first
// starts the battle, the second is where a first finger rests while another taps.
const fieldPoints = [];
for (let x = 40; x < 1000; x += 40) for (let y = 40; y < 740; y += 40) fieldPoints.push([x, y]);
fieldPoints.sort((a, b) => distanceToSlots(b) - distanceToSlots(a));
const START_TAP = fieldPoints[0];
const HELD = fieldPoints[1];
const {check, crashed, finish} = createChecks();

const server = await startSiteServer(site);
const base = server.base;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'isleguard-web-'));
let browser;
async function launch() {
  browser = await launchChromium(profile);
}

// A page of the desktop's size with touch; answers of 400 and up go to its log.
async function openPage(search) {
  return openGamePage(browser, base + search, {...VIEW, hasTouch: true}, (page, client, log) => {
    page.on('response', (r) => { if (r.status() >= 400) log.push(`HTTP ${r.status()} ${r.url()}`); });
  });
}

// A finger down and up again a few frames later, as a player taps.
async function tap(p, designPoint, id = 1) {
  const [x, y] = await toPage(p, designPoint);
  const now = (await state(p)).frame;
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id}]});
  await waitFrame(p, now + 2);
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await waitFrame(p, now + 4);
}
// A second finger taps while the first is held elsewhere, as on a phone.
async function tapWhileHolding(p, heldPoint, tapPoint) {
  const [hx, hy] = await toPage(p, heldPoint);
  const [x, y] = await toPage(p, tapPoint);
  const now = (await state(p)).frame;
  const held = {x: hx, y: hy, id: 1};
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [held]});
  await waitFrame(p, now + 2);
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [held, {x, y, id: 2}]});
  await waitFrame(p, now + 4);
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [held]});
  await waitFrame(p, now + 6);
  await p.client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await waitFrame(p, now + 8);
}
const towers = async (p) => JSON.parse(await query(p, 'isleguard_towers'));
const stored = (p, key) => query(p, 'isleguard_store_value', key);
const shot = (p, name) => takeShot(p, path.join(outDir, name));
// Here a failed download counts as missing too.
const missingLines = (log) => missingOrFailedLines(log, /^HTTP |page error/);

// Mean absolute difference of two pictures in a square around a design point.
function regionChange(a, b, pagePoint, half) {
  let sum = 0, n = 0;
  const [cx, cy] = pagePoint.map(Math.round);
  for (let y = cy - half; y <= cy + half; ++y) {
    for (let x = cx - half; x <= cx + half; ++x) {
      if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
      const i = (y * a.width + x) * 4;
      for (let k = 0; k < 3; ++k) sum += Math.abs(a.rgba[i + k] - b.rgba[i + k]);
      n += 3;
    }
  }
  return n ? sum / n : 0;
}
function near(list, [x, y]) {
  return list.filter((t) => Math.hypot(t.x - x, t.y - y) < 2);
}

const figures = {};
try {
  await launch();

  // 1. Touches on level 1: start, pick a slot with a second finger while
  //    the first rests on the grass, buy the first kind.
  {
    const p = await openPage(`?level=${LEVEL}`);
    await waitFrame(p, 1);
    figures.firstFrameColdMs = (await state(p)).firstFrameMs;
    await waitFrame(p, 20);
    await tap(p, START_TAP);
    await waitFrame(p, (await state(p)).frame + 20);
    const before = await shot(p, `level${LEVEL}_before.png`);
    check((await towers(p)).length === 0, 'no tower stands before the touches');
    await tapWhileHolding(p, HELD, SLOT);
    await waitFrame(p, (await state(p)).frame + 30);
    await tap(p, BUY_FIRST_KIND);
    await waitFrame(p, (await state(p)).frame + 45);
    const built = await towers(p);
    check(near(built, SLOT).length === 1 && built.length === 1,
          `one tower on the slot the touches picked: ${JSON.stringify(built)}`);
    const after = await shot(p, `level${LEVEL}_tower.png`);
    const v = variety(after);
    check(v.colours > 200 && v.commonest < 0.5, `the battle is drawn (${v.colours} colours, commonest ${(v.commonest * 100).toFixed(1)}%)`);
    const change = regionChange(before, after, await toPage(p, SLOT), 30);
    const still = regionChange(before, after, await toPage(p, [100, 700]), 30);
    check(change > 8 && change > 3 * still,
          `the picture changed where the tower was built (${change.toFixed(1)} there, ${still.toFixed(1)} elsewhere)`);
    check(missingLines(p.log).length === 0, `nothing missing in the console ${JSON.stringify(missingLines(p.log))}`);
    await p.page.close();
  }

  // 2. The same opening from the address, as the desktop program takes it.
  {
    const script = [`10 tap ${START_TAP.join(' ')}`, `30 tap ${SLOT.join(' ')}`, `80 tap ${BUY_FIRST_KIND.join(' ')}`].join(';');
    const p = await openPage(`?level=${LEVEL}&frames=140&input=${encodeURIComponent(script)}`);
    figures.firstFrameWarmMs = await p.page.waitForFunction(() => window.Module && Module.engineState &&
                                                            Module.engineState.firstFrameMs, {polling: 20})
                                   .then((h) => h.jsonValue());
    await p.page.waitForFunction(() => Module.engineState.done, {timeout: 120000, polling: 50});
    const s = await state(p);
    check(s.frame === 140, `the address's frame count stops the loop (${s.frame} frames)`);
    const built = await towers(p);
    check(near(built, SLOT).length === 1, `the address's script built on the slot: ${JSON.stringify(built)}`);
    const v = variety(await shot(p, `level${LEVEL}_scripted.png`));
    check(v.colours > 200, `the scripted battle is drawn (${v.colours} colours)`);
    check(missingLines(p.log).length === 0, `nothing missing in the scripted run ${JSON.stringify(missingLines(p.log))}`);
    await p.page.close();
  }

  // 3. Progress: switch the music off on the main menu, hide the page, come back.
  {
    const p = await openPage('');
    await waitFrame(p, 30);
    check((await stored(p, 'music_enabled')) !== 'false', 'a fresh player has the music on');
    await tap(p, MUSIC_SWITCH);
    await waitFrame(p, (await state(p)).frame + 5);
    check((await stored(p, 'music_enabled')) === 'false', 'the switch turned the music off');
    // Another tab in front hides this one: the store is flushed and written out.
    const other = await browser.newPage();
    await other.bringToFront();
    await p.page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 10000})
        .catch(() => {});
    const hidden = await p.page.evaluate(() => document.visibilityState);
    check(hidden === 'hidden', `the page is hidden behind another tab (${hidden})`);
    await p.page.waitForFunction(() => Module.igStorage && Module.igStorage.syncs >= 1, {timeout: 10000})
        .catch(() => {});
    const syncs = await p.page.evaluate(() => (Module.igStorage ? Module.igStorage.syncs : 0));
    check(syncs >= 1, `hiding the page wrote the progress to IndexedDB (${syncs} writes)`);
    await p.page.close();
    await other.close();
    // A new visit in a restarted browser reads what the last one saved.
    await browser.close();
    await launch();
    const q = await openPage('');
    await waitFrame(q, 5);
    check((await stored(q, 'music_enabled')) === 'false', 'the next visit reads the music switch as off');
    const again = await shot(q, 'main_menu_music_off.png');
    check(variety(again).colours > 100, 'the main menu is drawn on the next visit');
    check(missingLines(q.log).length === 0, `nothing missing on the main menu ${JSON.stringify(missingLines(q.log))}`);
    // After its first second the menu only breathes: each drawn frame redraws
    // little of the canvas besides the one copy of the kept frame.
    const counts = () => q.page.evaluate(() => ({
      frames: Module._isleguard_drawn_frames(), pixels: Module._isleguard_redrawn_pixels(),
      copied: Module._isleguard_kept_copy_pixels(), canvas: Module.canvas.width * Module.canvas.height}));
    await waitFrame(q, Math.max(45, (await state(q)).frame));
    const first = await counts();
    await waitFrame(q, (await state(q)).frame + 90);
    const later = await counts();
    const drawn = later.frames - first.frames;
    const share = drawn > 0 ? (later.pixels - first.pixels) / drawn / later.canvas : 1;
    const copies = drawn > 0 ? (later.copied - first.copied) / drawn / later.canvas : 0;
    check(drawn > 0 && share <= 0.08,
          `the menu redraws ${(100 * share).toFixed(2)}% of the canvas a frame (${drawn} frames drawn; ` +
          `the kept frame's copy ${(100 * copies).toFixed(0)}% besides)`);
    await q.page.close();
  }

  // 4. Back on the main menu ends the game: Escape, and the browser's own back.
  for (const [how, press] of [
    ['Escape', (p) => p.page.keyboard.press('Escape')],
    ["the browser's back", (p) => p.page.evaluate(() => history.back())],
  ]) {
    const p = await openPage('');
    await waitFrame(p, 10);
    await press(p);
    await p.page.waitForFunction(() => Module.engineState.ended, {timeout: 10000, polling: 20}).catch(() => {});
    const s = await state(p);
    const status = await text(p, 'status');
    check(s.ended && /ended/.test(status), `${how} on the main menu ends the game ("${status}")`);
    check(p.page.url().startsWith(base), `${how} leaves the player on the page`);
    await p.page.close();
  }

  // 5. A second tab on the same saved progress is refused with its message; the
  //    first plays on, and once it is closed a reload of the second starts.
  {
    const first = await openPage('');
    await waitFrame(first, 10);
    const second = await openPage('');
    await second.page.waitForFunction(() => /already running/.test(document.getElementById('status').textContent),
                                      {timeout: 20000, polling: 50}).catch(() => {});
    const status = await text(second, 'status');
    check(/already running in another tab/.test(status), `a second tab is refused ("${status}")`);
    await shot(second, 'second_tab_refused.png');
    check(!(await second.page.evaluate(() => Module.engineState && Module.engineState.frame > 0)),
          'the refused tab runs no frame');
    await first.page.bringToFront();  // a tab behind another is paused
    const before = (await state(first)).frame;
    await waitFrame(first, before + 10, 20000).catch(() => {});
    check((await state(first)).frame >= before + 10, 'the first tab plays on');
    await first.page.close();
    await second.page.bringToFront();
    await second.page.reload();
    await waitFrame(second, 5, 20000).catch(() => {});
    check(((await state(second)).frame || 0) >= 5, 'the second tab starts once the first is closed');
    await second.page.close();
  }
} catch (error) {
  crashed(error);
} finally {
  if (browser) await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

finish(figures);
