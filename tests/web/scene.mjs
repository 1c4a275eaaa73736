// Reading the running scene from the page (the same JSON as the desktop's --dump-scene) and
// tapping its buttons where they stand.
import { tap } from './browser.mjs';

export async function sceneTree(page) {
  const text = await page.evaluate(() => Module.ccall('brimvale_web_scene_json', 'string', [], []));
  return JSON.parse(text);
}

export function findNode(node, wanted) {
  if (!node) return null;
  if (wanted(node)) return node;
  for (const child of node.children || []) {
    const found = findNode(child, wanted);
    if (found) return found;
  }
  return null;
}

// The first node that `wanted` picks, once the running scene has one (polled every 200 ms).
export async function waitForNode(page, wanted, what, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const node = findNode(await sceneTree(page), wanted);
    if (node && node.visible !== false) return node;
    await new Promise((done) => setTimeout(done, 200));
  }
  throw new Error(`no ${what} on screen after ${timeoutMs / 1000} s`);
}

export async function tapNode(page, wanted, what, options) {
  const node = await waitForNode(page, wanted, what);
  await tap(page, node.world[0], node.world[1], options);
  return node;
}

// The buttons on the way from the title to the first battle (English captions).
export const byTitleStart = (n) => n.type === 'MenuItemImage' && n.name === '' && n.enabled;
export const byStorySkip = (n) => n.type === 'Button' && n.title === 'Skip';
export const byHomeStart = (n) => n.type === 'MenuItemImage' && n.name === 'start';
export const byTower = (stage) => (n) => n.type === 'Button' && n.name === String(stage);
export const byBattleHud = (n) => n.type === 'Button' && n.name === 'char_0';
