// The configurator page in a real browser: Debian's chromium, headless, driven by playwright-core,
// loads the page from a `korvex web` this test starts, builds a mould through the form, and checks
// that the preview drew the mould and that the bill-of-materials table holds the BOM's rows.
// Screenshots of the page before and after the build go into --screenshots.
//
// node page_test.mjs --korvex BIN --plugin LIB --modules DIR --screenshots DIR
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const { chromium } = createRequire(path.join(args.modules, 'package.json'))('playwright-core');

function findChromium() {
  if (process.env.KORVEX_CHROMIUM) return process.env.KORVEX_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// A service of our own: its own registry, cache and an ephemeral port on 127.0.0.1.
async function startService(work) {
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(work, 'config') };
  execFileSync(args.korvex, ['register', args.plugin], { env, stdio: 'ignore' });
  const child = spawn(args.korvex, ['web', '--listen', '127.0.0.1:0', '--workers', '1',
    '--cache', path.join(work, 'cache')], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error(`korvex web ended with ${code}`)));
  });
  return { child, url };
}

const browserPath = findChromium();

test('a mould built through the page is drawn and listed', { skip: !browserPath && 'no chromium on PATH', timeout: 180000 }, async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korvex-page-'));
  const { child, url } = await startService(work);
  // Flags for a machine without a network or a GPU (WebGL then runs on SwiftShader, which
  // chromium uses only when told); the sandbox only where the user is not root, since chromium
  // refuses to start as root with it.
  const browser = await chromium.launch({
    executablePath: browserPath,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
      '--use-angle=swiftshader'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
    page.on('request', (r) => { if (!r.url().startsWith(url)) problems.push(`went off the service: ${r.url()}`); });

    await page.goto(url);
    await page.waitForSelector('body[data-state="ready"]');
    fs.mkdirSync(args.screenshots, { recursive: true });
    await page.screenshot({ path: path.join(args.screenshots, 'web-before-build.png'), fullPage: true });

    // A refused request says why, on the page.
    await page.fill('#x', '20000');
    await page.click('#build');
    await page.waitForSelector('body[data-state="failed"]');
    assert.match(await page.textContent('#error'), /position x = 20000 mm is outside -10000 to 10000 mm/);
    await page.fill('#x', '0');

    // Type 2, a size and one plate's thickness and material other than proposed.
    await page.click('#types button[data-type="2"]');
    await page.selectOption('#size', '246_296');
    const thicknesses = await page.$$eval('select[name="thickness-30"] option', (o) => o.map((x) => x.value));
    assert.ok(thicknesses.length > 1, 'the plate lists its thicknesses');
    await page.selectOption('select[name="thickness-30"]', thicknesses[0]);
    await page.selectOption('select[name="material-30"]', { index: 0 });
    await page.click('#build');
    await page.waitForSelector('body[data-state="done"], body[data-state="failed"]', { timeout: 120000 });
    assert.equal(await page.getAttribute('body', 'data-state'), 'done', await page.textContent('#error'));

    // The preview: far from one colour, and most of it not the background.
    const drawn = await page.evaluate(() => {
      const canvas = document.getElementById('preview');
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      const g = copy.getContext('2d');
      g.drawImage(canvas, 0, 0);
      const pixels = g.getImageData(0, 0, copy.width, copy.height).data;
      const background = [pixels[0], pixels[1], pixels[2]];
      let other = 0;
      const colours = new Set();
      for (let i = 0; i < pixels.length; i += 4) {
        if (Math.abs(pixels[i] - background[0]) + Math.abs(pixels[i + 1] - background[1]) + Math.abs(pixels[i + 2] - background[2]) > 30) other++;
        colours.add((pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4));
      }
      return { share: other / (pixels.length / 4), colours: colours.size };
    });
    assert.ok(drawn.share > 0.1, `the mould covers ${(drawn.share * 100).toFixed(1)}% of the preview`);
    assert.ok(drawn.colours > 20, `the preview has ${drawn.colours} colours`);

    // The table against the build's own BOM file, row by row.
    const bomUrl = await page.$eval('#downloads a[href$="/bom.json"]', (a) => a.href);
    const bom = await (await fetch(bomUrl)).json();
    const rows = await page.$$eval('#bom tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(rows, bom.items.map((i) => [String(i.quantity), i.DESCRIPTION.trim(), i.DIMENSION.trim(),
      i.MATERIAL.trim(), i.TREATMENT.trim(), i.CODE.trim()]));
    // The chosen plate is in it as chosen.
    const material = await page.$eval('select[name="material-30"]', (s) => s.value);
    assert.ok(bom.items.some((i) => i.CODE.startsWith('K20/') && i.DIMENSION.endsWith(` x ${thicknesses[0]}`) &&
      i.MATERIAL === material), 'the ejection-side mould plate as chosen');

    await page.check('#see-through');
    await page.screenshot({ path: path.join(args.screenshots, 'web-after-build.png'), fullPage: true });
    // The refused request's answer is the only error the browser saw.
    assert.deepEqual(problems, ['Failed to load resource: the server responded with a status of 400 (Bad Request)']);
  } finally {
    await browser.close();
    child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
});
