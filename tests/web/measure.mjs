// The page's figures for bench/RESULTS.md, in the machine's chromium against the local server:
// what a first visit transfers (compressed), the time from the address to the first frame,
// and the frames per second of a busy battle.   node tests/web/measure.mjs [STAGE]
import { startBrowser, startServer, openPage, frames } from './browser.mjs';

const stage = Number(process.argv[2] || 30);
const { server, url } = await startServer();
const browser = await startBrowser();

async function firstVisit(size) {
  const context = await browser.createBrowserContext();
  const { page } = await openPage(context, url + '?lang=en', size);
  const figures = await page.evaluate(() => {
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    return {
      transferBytes: entries.reduce((sum, e) => sum + e.transferSize, 0),
      contentBytes: entries.reduce((sum, e) => sum + e.decodedBodySize, 0),
      firstFrameMs: window.brimvaleTimings.firstFrameMs,
    };
  });
  await context.close();
  return figures;
}

// Browser frames a second over `seconds`, after `warmUp` seconds of the battle.
async function battleFps(size, warmUp = 15, seconds = 10) {
  const context = await browser.createBrowserContext();
  const { page } = await openPage(context, url + `?stage=${stage}&autopilot&seed=1&lang=en`, size);
  await frames(page, 1);
  await new Promise((done) => setTimeout(done, warmUp * 1000));
  const fps = await page.evaluate(
    (span) =>
      new Promise((done) => {
        let count = 0;
        const start = performance.now();
        const tick = (now) => (now - start < span * 1000 ? (++count, requestAnimationFrame(tick)) : done(count / span));
        requestAnimationFrame(tick);
      }),
    seconds,
  );
  const enemies = await page.evaluate(() => {
    const tree = JSON.parse(Module.ccall('brimvale_web_scene_json', 'string', [], []));
    let count = 0;
    const walk = (n) => {
      if (/Character/.test(n.type)) ++count;
      (n.children || []).forEach(walk);
    };
    walk(tree);
    return count;
  });
  await context.close();
  return { fps, characters: enemies };
}

const desk = { width: 1280, height: 720 };
const phone = { width: 844, height: 390, touch: true, scale: 2 };
const visit = await firstVisit(desk);
console.log(`first visit: ${(visit.transferBytes / 1048576).toFixed(1)} MiB transferred ` +
            `(${(visit.contentBytes / 1048576).toFixed(1)} MiB unpacked), first frame at ${visit.firstFrameMs.toFixed(0)} ms`);
for (const [name, size] of [['1280x720', desk], ['phone 844x390 @2x', phone]]) {
  const { fps, characters } = await battleFps(size);
  console.log(`stage ${stage} battle at ${name}: ${fps.toFixed(1)} frames/s with ${characters} characters on the field`);
}
await browser.close();
server.close();
