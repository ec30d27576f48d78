// Frame times of the busy battle page (bench/web) in headless Chromium with
// software WebGL. Usage: node busy_bench.mjs SITE_DIR [FRAMES]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [site, framesArg] = process.argv.slice(2);
const frames = Number(framesArg || 300);
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
const server = http.createServer((request, response) => {
  const file = path.join(site, decodeURIComponent(new URL(request.url, 'http://page').pathname));
  fs.readFile(file, (error, body) => {
    if (error) return response.writeHead(404).end();
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    response.end(body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'isleguard-bench-'));
const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: 'new', args, userDataDir: profile});
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1366, height: 768});
  await page.goto(`http://127.0.0.1:${server.address().port}/busy.html?frames=${frames}`);
  const warm = Math.min(60, frames - 1);
  await page.waitForFunction((n) => window.Module && Module.engineState && Module.engineState.frame >= n,
                             {timeout: 300000, polling: 10}, warm);
  const t0 = Date.now();
  const f0 = await page.evaluate(() => Module.engineState.frame);
  await page.waitForFunction(() => Module.engineState.done, {timeout: 600000, polling: 10});
  const t1 = Date.now();
  const s = await page.evaluate(() => Object.assign({}, Module.engineState));
  await page.screenshot({path: path.join(os.tmpdir(), 'isleguard-busy.png')});
  const wallPerFrame = (t1 - t0) / (s.frame - f0);
  console.log(`busy battle: ${s.towers} towers, ${s.creeps} creeps, ${s.frame} frames at 1366x768`);
  console.log(`  engine frame (update + WebGL calls): mean ${s.stepMs.toFixed(2)} ms, last 90 frames ${s.stepMsRecent.toFixed(2)} ms`);
  console.log(`  page frame to frame (animation frames, rasterised): ${wallPerFrame.toFixed(2)} ms`);
  console.log(`  first frame after ${s.firstFrameMs.toFixed(0)} ms`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
