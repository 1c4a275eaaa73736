// The browser page in the machine's chromium: played by taps at a phone's size and at 1280x720,
// a seeded autopilot battle reporting the desktop program's line, the save kept over a reload,
// and the canvas looking like the desktop's headless pictures of the same moments.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { canvasShot, designToPage, frames, openPage, repoRoot, startBrowser, startServer, tap } from './browser.mjs';
import { byBattleHud, byHomeStart, byStorySkip, byTitleStart, byTower, findNode, sceneTree, tapNode, waitForNode } from './scene.mjs';

const desktop = process.env.BRIMVALE_DESKTOP || resolve(repoRoot, 'build/brimvale');
const sizes = [
  { name: 'a phone held sideways, by touch', width: 844, height: 390, touch: true, scale: 2, back: 'the back gesture' },
  { name: '1280x720, by mouse', width: 1280, height: 720, touch: false, scale: 1, back: 'Escape' },
];

let browser, server, url;
const work = mkdtempSync(join(tmpdir(), 'brimvale-web-'));

before(async () => {
  ({ server, url } = await startServer());
  browser = await startBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

// Each test gets a browser profile of its own: its own IndexedDB, so its own save.
async function freshPage(query, size) {
  const context = await browser.createBrowserContext();
  const opened = await openPage(context, url + query, size);
  return { ...opened, context };
}

async function playToFirstBattle(page, size) {
  await tapNode(page, byTitleStart, "the title's start button", size);
  await tapNode(page, byStorySkip, "the opening story's Skip button", size);
  await tapNode(page, byHomeStart, "the home base's world map button", size);
  await tapNode(page, byTower(1), "the world map's stage 1 tower", size);
  return waitForNode(page, byBattleHud, 'the stage 1 battle');
}

function desktopLine(args, save = mkdtempSync(join(work, 'save-'))) {
  const out = execFileSync(desktop, ['--headless', '--save-dir', save, ...args], {
    encoding: 'utf8',
    env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' },
  });
  return out.trim().split('\n').pop();
}

// From the title, as a player who has been here before (or not: the opening story is skipped).
async function worldMapAfterTitle(page, size) {
  await tapNode(page, byTitleStart, "the title's start button", size);
  const first = await Promise.race([
    waitForNode(page, byHomeStart, 'the home base').then(() => 'home'),
    waitForNode(page, byStorySkip, 'the story').then(() => 'story'),
  ]);
  if (first === 'story') await tapNode(page, byStorySkip, "the opening story's Skip button", size);
  await tapNode(page, byHomeStart, "the home base's world map button", size);
  return waitForNode(page, byTower(2), "the world map's stage 2 tower");
}

async function openSettings(page, size) {
  await waitForNode(page, byTitleStart, 'the title');
  // The settings button, once the studio logo has gone.
  await page.waitForFunction(() => performance.now() > window.brimvaleTimings.firstFrameMs + 5000, { timeout: 20000 });
  await tap(page, 310, 45, size);
}

async function resultLine(page) {
  await page.waitForFunction(() => document.getElementById('result').textContent, { timeout: 240000 });
  return page.$eval('#result', (element) => element.textContent);
}

describe('the browser page', () => {
  for (const size of sizes) {
    test(`goes from the title to the stage 1 battle at ${size.name}, and back asks to give it up`, async () => {
      const { page, context, consoleLines } = await freshPage('?lang=en&seed=1', size);
      try {
        const hud = await playToFirstBattle(page, size);
        assert.ok(hud, 'the battle shows its hero buttons');
        const canvas = await page.$eval('#canvas', (c) => ({ w: c.width, h: c.height }));
        // The drawing buffer follows the page at the screen's density.
        assert.equal(canvas.w, size.width * size.scale);
        assert.equal(canvas.h, size.height * size.scale);
        // The back key asks whether to give the battle up.
        if (size.back === 'Escape') await page.keyboard.press('Escape');
        else await page.evaluate(() => history.back());
        const yes = await waitForNode(page, (n) => n.type === 'Button' && n.name === 'yes', 'the quit question', 10000);
        assert.equal(yes.title, 'Yes', `${size.back} is the back key`);
        assert.deepEqual(consoleLines.filter((line) => line.startsWith('page error')), []);
      } finally {
        await context.close();
      }
    });
  }

  // Two fingers are two touches: a tap of one finger works while another finger is down (with
  // one touch for both, the second finger's press would end the first one's).
  test('keeps two fingers apart: a tap works while another finger is down', async () => {
    const size = sizes[0];
    const { page, context } = await freshPage('?lang=en', size);
    try {
      await waitForNode(page, byTitleStart, 'the title');
      await page.waitForFunction(() => performance.now() > window.brimvaleTimings.firstFrameMs + 5000, { timeout: 20000 });
      const held = await designToPage(page, 190, 45);  // the credits button, held down
      const tapped = await designToPage(page, 310, 45);  // the settings button, tapped meanwhile
      const session = await page.createCDPSession();
      const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      // One finger on the settings button, a second on the credits button that slides off it,
      // then both lift: the settings button had its own touch all along.
      const tapping = { x: tapped.x, y: tapped.y, id: 1 };
      const holding = { x: held.x, y: held.y, id: 2 };
      await touch('touchStart', [tapping]);
      await frames(page, 3);
      await touch('touchStart', [tapping, holding]);
      await frames(page, 3);
      await touch('touchMove', [tapping, { ...holding, y: holding.y - size.height / 3 }]);
      await frames(page, 3);
      await touch('touchEnd', []);
      await waitForNode(page, (n) => n.name === 'config', 'the settings panel', 10000);
      assert.ok(findNode(await sceneTree(page), byTitleStart), 'the credits did not open: that finger slid off');
    } finally {
      await context.close();
    }
  });

  test('pauses the battle while the tab is hidden', async () => {
    const { page, context } = await freshPage('?stage=1&seed=1&lang=en', sizes[0]);
    const byClock = (n) => n.type === 'Label' && /^\d+ : \d+$/.test(n.text || '');
    const clock = async () => findNode(await sceneTree(page), byClock).text;
    const setHidden = (hidden) =>
      page.evaluate((value) => {
        Object.defineProperty(document, 'hidden', { value, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    try {
      await waitForNode(page, (n) => byClock(n) && n.text !== '0 : 0', 'the battle clock running', 30000);
      await setHidden(true);
      const hiddenAt = await clock();
      await new Promise((done) => setTimeout(done, 2500));
      assert.equal(await clock(), hiddenAt, 'no game time passes while hidden');
      await setHidden(false);
      await new Promise((done) => setTimeout(done, 2500));
      assert.notEqual(await clock(), hiddenAt, 'the battle goes on once the tab is back');
    } finally {
      await context.close();
    }
  });

  test('plays stage 1 on autopilot to the desktop result, and keeps the win over a reload', async () => {
    const wanted = desktopLine(['--stage', '1', '--autopilot', '--seed', '1']);
    assert.match(wanted, /^\{"stage":1,"result":"win"/);
    const { page, context, consoleLines } = await freshPage('?stage=1&autopilot&seed=1&lang=en', sizes[1]);
    try {
      assert.equal(await resultLine(page), wanted);
      assert.ok(consoleLines.includes(wanted), 'the line is on the console too');
      // Reloaded without the shortcut: the world map has stage 2 open.
      await page.goto(url + '?lang=en', { waitUntil: 'load' });
      await page.waitForFunction(() => window.brimvaleTimings && window.brimvaleTimings.firstFrameMs);
      const second = await worldMapAfterTitle(page, sizes[1]);
      assert.equal(second.enabled, true, 'stage 2 is open after the reload');
      const third = findNode(await sceneTree(page), byTower(3));
      assert.equal(third.enabled, false, 'stage 3 is still locked');
    } finally {
      await context.close();
    }
  });

  test('imports a desktop save and exports it again for the desktop and sqlite3', async () => {
    const deviceId = 'web-transfer-test';
    const desktopSave = mkdtempSync(join(work, 'desktop-'));
    desktopLine(['--stage', '1', '--autopilot', '--seed', '1', '--device-id', deviceId], desktopSave);
    const idFile = join(work, 'device_id');
    writeFileSync(idFile, deviceId + '\n');
    const size = sizes[0];
    const { page, context } = await freshPage('?lang=en', size);
    try {
      await openSettings(page, size);
      const chooser = page.waitForFileChooser({ timeout: 20000 });
      await tapNode(page, (n) => n.name === 'import_save', 'the import button', size);
      const reloaded = page.waitForNavigation({ waitUntil: 'load' });
      await (await chooser).accept([join(desktopSave, 'game.sqlite'), idFile]);
      await reloaded;
      await page.waitForFunction(() => window.brimvaleTimings && window.brimvaleTimings.firstFrameMs, { timeout: 60000 });
      const second = await worldMapAfterTitle(page, size);
      assert.equal(second.enabled, true, "the desktop's win opens stage 2 in the page");

      const downloads = mkdtempSync(join(work, 'downloads-'));
      const session = await browser.target().createCDPSession();
      await session.send('Browser.setDownloadBehavior', {
        behavior: 'allow', downloadPath: downloads, browserContextId: context.id,
      });
      await page.goto(url + '?lang=en', { waitUntil: 'load' });
      await page.waitForFunction(() => window.brimvaleTimings && window.brimvaleTimings.firstFrameMs);
      await openSettings(page, size);
      await tapNode(page, (n) => n.name === 'export_save', 'the export button', size);
      const deadline = Date.now() + 20000;
      while (Date.now() < deadline && !['game.sqlite', 'device_id'].every((f) => readdirSync(downloads).includes(f))) {
        await new Promise((done) => setTimeout(done, 200));
      }
      assert.deepEqual(readdirSync(downloads).sort(), ['device_id', 'game.sqlite']);
      const saved = join(downloads, 'game.sqlite');
      assert.equal(readFileSync(join(downloads, 'device_id'), 'utf8').trim(), deviceId);
      assert.equal(execFileSync('sqlite3', [saved, 'PRAGMA integrity_check;'], { encoding: 'utf8' }).trim(), 'ok');
      // The desktop plays on it under the same identifier: nothing is kept aside as another key's.
      const played = mkdtempSync(join(work, 'played-'));
      writeFileSync(join(played, 'game.sqlite'), readFileSync(saved));
      const quit = join(work, 'quit.txt');
      writeFileSync(quit, 'at 1 quit\n');
      desktopLine(['--device-id', deviceId, '--script', quit], played);
      assert.deepEqual(readdirSync(played).filter((f) => f.includes('other-key') || f.includes('damaged')), []);
    } finally {
      await context.close();
    }
  });

  // Both pictures decoded and compared by chromium itself: the mean difference per channel over
  // the band where the characters stand, and over the whole frame.
  async function difference(page, a, b, crop = null) {
    return page.evaluate(
      async (first, second, crop) => {
        const load = (data) =>
          new Promise((done, fail) => {
            const image = new Image();
            image.onload = () => done(image);
            image.onerror = fail;
            image.src = 'data:image/png;base64,' + data;
          });
        // `crop` picks the game's picture out of a letterboxed canvas (the first picture only).
        const pixels = async (data, part) => {
          const image = await load(data);
          const canvas = new OffscreenCanvas(320, 180);
          const context = canvas.getContext('2d');
          if (part) context.drawImage(image, part.x, part.y, part.w, part.h, 0, 0, 320, 180);
          else context.drawImage(image, 0, 0, 320, 180);
          return context.getImageData(0, 0, 320, 180).data;
        };
        const [p, q] = await Promise.all([pixels(first, crop), pixels(second, null)]);
        const mean = (top, bottom) => {
          let sum = 0, count = 0;
          for (let y = top; y < bottom; ++y) {
            for (let x = 0; x < 320; ++x) {
              const i = (y * 320 + x) * 4;
              for (let c = 0; c < 3; ++c) sum += Math.abs(p[i + c] - q[i + c]);
              count += 3;
            }
          }
          return sum / count;
        };
        // Design y 170-470 (up) is rows 250-550 from the top: the battlefield's lane.
        return { lane: mean(62, 138), whole: mean(0, 180) };
      },
      a.toString('base64'),
      b.toString('base64'),
      crop,
    );
  }

  test('draws the seeded stage 1 battle as the desktop does headless', async (t) => {
    const seconds = 12;
    const shot = join(work, 'desktop.png');
    const script = join(work, 'shot.txt');
    execFileSync('sh', ['-c', `printf 'at ${seconds} shot ${shot}\\nat ${seconds + 0.1} quit\\n' > '${script}'`]);
    desktopLine(['--stage', '1', '--autopilot', '--seed', '1', '--lang', 'en', '--script', script]);
    assert.ok(existsSync(shot), 'the desktop wrote its picture');
    const { page, context } = await freshPage(`?stage=1&autopilot&seed=1&lang=en&seconds=${seconds}`, sizes[1]);
    try {
      await page.waitForFunction(() => window.brimvaleTimings.endedMs, { timeout: 120000 });
      const browserShot = await canvasShot(page);
      const diff = await difference(page, browserShot, readFileSync(shot));
      // The same frame differs only where the fonts do (the page has no system fonts).
      t.diagnostic(`1280x720: lane ${diff.lane.toFixed(2)}, whole ${diff.whole.toFixed(2)} per channel`);
      assert.ok(diff.lane < 4, `the battlefield differs by ${diff.lane.toFixed(2)} per channel`);
      assert.ok(diff.whole < 4, `the frame differs by ${diff.whole.toFixed(2)} per channel`);
      // At a phone's size the same frame sits in its letterbox, scaled.
      const phone = await freshPage(`?stage=1&autopilot&seed=1&lang=en&seconds=${seconds}`, sizes[0]);
      try {
        await phone.page.waitForFunction(() => window.brimvaleTimings.endedMs, { timeout: 120000 });
        const w = sizes[0].width * sizes[0].scale, h = sizes[0].height * sizes[0].scale;
        const scale = Math.min(w / 1280, h / 720);
        const crop = { x: (w - 1280 * scale) / 2, y: (h - 720 * scale) / 2, w: 1280 * scale, h: 720 * scale };
        const small = await difference(page, await canvasShot(phone.page), readFileSync(shot), crop);
        t.diagnostic(`phone: lane ${small.lane.toFixed(2)}, whole ${small.whole.toFixed(2)} per channel`);
        assert.ok(small.lane < 5, `at a phone's size the battlefield differs by ${small.lane.toFixed(2)}`);
      } finally {
        await phone.context.close();
      }
      // A different moment does differ: the comparison can fail.
      const later = join(work, 'later.png');
      execFileSync('sh', ['-c', `printf 'at ${seconds + 8} shot ${later}\\nat ${seconds + 8.1} quit\\n' > '${script}'`]);
      desktopLine(['--stage', '1', '--autopilot', '--seed', '1', '--lang', 'en', '--script', script]);
      const other = await difference(page, browserShot, readFileSync(later));
      t.diagnostic(`8 s later: lane ${other.lane.toFixed(2)} per channel`);
      assert.ok(other.lane > diff.lane * 2, `another moment differs by ${other.lane.toFixed(2)} only`);
    } finally {
      await context.close();
    }
  });
});
