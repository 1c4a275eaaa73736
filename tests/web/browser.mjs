// The machine's chromium, headless, and the built page served on loopback, for the browser tests.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { servePage } from '../../tools/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '../..');
export const pageDir = process.env.BRIMVALE_WEB_PAGE || resolve(repoRoot, 'build-web/page');

// BRIMVALE_CHROMIUM, else chromium (or chromium-browser) on PATH; null when there is none.
export function findChromium() {
  if (process.env.BRIMVALE_CHROMIUM) return process.env.BRIMVALE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const path = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (path) return path;
    } catch {
      // not this one
    }
  }
  return null;
}

export async function startBrowser() {
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required', '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
  ];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout: 600000 });
}

export async function startServer() {
  if (!existsSync(resolve(pageDir, 'index.html'))) throw new Error(`no built page in ${pageDir}`);
  const server = await servePage(pageDir, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// The page at this size, its console kept; resolves once the game has drawn its first frame.
export async function openPage(context, url, { width, height, touch = false, scale = 1 }) {
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push('page error: ' + error.message));
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.brimvaleTimings && window.brimvaleTimings.firstFrameMs, { timeout: 120000 });
  return { page, consoleLines };
}

// Design space (1280x720, y up) to the page's CSS pixels, through the game's letterbox.
export async function designToPage(page, x, y) {
  const { width, height } = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const scale = Math.min(width / 1280, height / 720);
  const left = (width - 1280 * scale) / 2;
  const top = (height - 720 * scale) / 2;
  return { x: left + x * scale, y: top + (720 - y) * scale };
}

export async function tap(page, x, y, { touch }) {
  const at = await designToPage(page, x, y);
  if (touch) await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
}

// The canvas as the player sees it, as PNG bytes.
export async function canvasShot(page) {
  const canvas = await page.$('#canvas');
  return canvas.screenshot({ type: 'png' });
}

// Waits for this many of the game's seconds to pass at 60 frames a second (the browser's frames).
export function frames(page, count) {
  return page.evaluate(
    (wanted) =>
      new Promise((done) => {
        let left = wanted;
        const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    count,
  );
}
