// What the browser tests share: the checks they print, headless Chromium with
// software WebGL, a page of the game with its console, and reading the game's
// state, its design coordinates and its pictures.
import fs from 'node:fs';
import puppeteer from 'puppeteer-core';
import {decodePng} from './png.mjs';

// The game's design size: the picture is this, scaled to fit the canvas.
export const DESIGN = {width: 1366, height: 768};
// Log lines that mean a picture, animation or font did not load.
export const MISSING = /not found|cannot create animation|cannot use font|cannot read font|cannot load|cannot decode|missing/;

// Each check prints its line; finish() prints the figures and ends the run,
// failed if any check or the run itself did.
export function createChecks() {
  const failures = [];
  return {
    failures,
    check(condition, message) {
      console.log(`${condition ? 'ok  ' : 'FAIL'} ${message}`);
      if (!condition) failures.push(message);
    },
    crashed(error) {
      failures.push(String((error && error.stack) || error));
      console.log('FAIL', error);
    },
    finish(figures) {
      console.log('figures ' + JSON.stringify(figures));
      if (failures.length) {
        console.log(`${failures.length} check(s) failed`);
        process.exit(1);
      }
      console.log('all checks passed');
    },
  };
}

const CHROMIUM_ARGS = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader',
                       '--autoplay-policy=user-gesture-required'];

// The system's Chromium on its own profile; `env` replaces its environment when given.
export async function launchChromium(profile, extraArgs = [], env) {
  const args = [...CHROMIUM_ARGS];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  args.push(...extraArgs);
  return puppeteer.launch({executablePath: '/usr/bin/chromium', headless: 'new', userDataDir: profile,
                           defaultViewport: null, args, ...(env ? {env} : {})});
}

// A page, its console and its DevTools session; `before(page, client, log)` runs
// ahead of the address.
export async function openPage(owner, url, viewport, before) {
  const page = await owner.newPage();
  await page.setViewport(viewport);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  const client = await page.createCDPSession();
  if (before) await before(page, client, log);
  await page.goto(url);
  return {page, log, client};
}

export const state = (p) => p.page.evaluate(() => Object.assign({}, (window.Module && Module.engineState) || {}));
export async function waitFrame(p, frame, timeout = 60000) {
  await p.page.waitForFunction((n) => window.Module && Module.engineState && Module.engineState.frame >= n,
                               {timeout, polling: 20}, frame);
}
// One of the game's exported functions, called with strings; its string answer.
export async function query(p, name, ...values) {
  return p.page.evaluate((n, v) => Module.ccall(n, 'string', v.map(() => 'string'), v), name, values);
}
export const text = (p, id) => p.page.evaluate((i) => document.getElementById(i).textContent, id);

// A design point (y up) in page coordinates, where the canvas shows it.
export async function toPage(p, [x, y]) {
  return p.page.evaluate((x, y, w, h) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(r.width / w, r.height / h);
    return [r.left + (r.width - w * s) / 2 + x * s, r.top + (r.height - h * s) / 2 + (h - y) * s];
  }, x, y, DESIGN.width, DESIGN.height);
}

// A screenshot written to `file`, and its pixels.
export async function shot(p, file) {
  await p.page.screenshot({path: file});
  return decodePng(fs.readFileSync(file));
}
// Distinct colours (4 bits a channel) and the share of the commonest one.
export function variety(image) {
  const counts = new Map();
  for (let i = 0; i < image.rgba.length; i += 4) {
    const key = ((image.rgba[i] >> 4) << 8) | ((image.rgba[i + 1] >> 4) << 4) | (image.rgba[i + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return {colours: counts.size, commonest: Math.max(...counts.values()) / (image.width * image.height)};
}

// The log's lines that tell of something missing, and those `alsoBad` matches.
export function missingLines(log, alsoBad = /page error/) {
  return log.filter((line) => (MISSING.test(line) && !/string added/.test(line)) || alsoBad.test(line));
}
